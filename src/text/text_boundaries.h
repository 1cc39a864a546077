#pragma once
// Where words and sentences start and end in UTF-16 text (Japanese included): the word scans
// of word-left/right and double-click, the edit control's word-break procedure, and the
// sentence rules that a reader steps through.
#include <string_view>

#include "text/text_document.h"

namespace text {

// Forward: the first position at or after `position` whose unit is not a blank (space, CR, LF,
// TAB), or the text length. Backward: steps back over blanks, not below 0.
int skipBlanks(std::u16string_view text, int position, bool backward);
// The end of the word at or after a position; the text length at or beyond the end.
int nextWordEnd(std::u16string_view text, int position, int limit);
// The start of the word before a position; 0 at 0 or beyond the text.
int previousWordStart(std::u16string_view text, int position, int limit);
// Codes 0, 4, 6 go left; 1, 5, 7 go right; 2 asks whether the unit is a space; others give 0.
int editWordBreakProc(std::u16string_view text, int current, int length, int code);

// The position just after the sentence that starts at `start`.
int findSentenceEnd(std::u16string_view text, int start);
// direction >= 0: the sentence at or after the position; below 0: the sentence before it.
TextRange sentenceRange(std::u16string_view text, int position, int direction);
// The three characters before a period make an abbreviation ("Mrs", a month, " Mr", " A").
bool isAbbreviation(char16_t a, char16_t b, char16_t c);
bool isMonthWord(std::u16string_view word);

// Character tests of the sentence rules (C.UTF-8 classification of one unit).
bool isUpperUnit(char16_t c);
bool isLowerUnit(char16_t c);
bool isLetterUnit(char16_t c);
bool isDigitUnit(char16_t c);

}  // namespace text
