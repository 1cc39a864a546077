#pragma once
// GameTextField: the on-screen keyboard with which the player types a text (a name, the answer
// of a riddle). A prompt line over 5 rows of 11 cells: columns 0-9 hold characters of one of
// six 50-character sets (hiragana, katakana, Latin letters and signs, each with a second set),
// column 10 the special keys KEY (the real keyboard's input dialog), Aa, Alt, BS and End. The
// arrows move the cursor, OK presses the cell, Cancel deletes; End, Alt and Backspace work as
// keys too. The opener sets the prompt (title), shows and focuses it, waits until it closes
// and reads getText.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"

namespace game {

class GameTextField : public GameWindow {
public:
    static constexpr int kColumns = 11;
    static constexpr int kRows = 5;
    static constexpr int kSpecialColumn = 10;
    static constexpr int kDefaultMaxLength = 16;
    static constexpr uint32_t kCaretPeriod = 700;
    // Keys and the cancel button are not handled this long after the input dialog closed.
    static constexpr uint32_t kDialogHoldOff = 200;

    GameTextField();

    // Back to an empty text at the first cell; Latin letters when the second language is shown.
    void resetInput();
    // The text of a cell (empty outside the keyboard).
    std::u16string cellText(int column, int row) const;
    void pressCell(std::u16string_view cell);
    void deleteLastChar();
    void openInputDialog();
    void update() override;
    void paint(Graphics& g) override;
    void setFocused(bool flag) override;
    // What the player typed, as typed: a name or answer is never a key of the string table, even
    // in a localized field, whose prompt alone is translated.
    std::u16string getText() override { return getRawText(); }

    int getCharMode() const { return charMode; }
    bool isShifted() const { return shifted; }
    bool isFinished() const { return finished; }
    int getColumn() const { return column; }
    int getRow() const { return row; }
    int getMaxLength() const { return maxLength; }
    void setMaxLength(int length) { maxLength = length; }
    bool isKeyDialogAllowed() const { return keyDialogAllowed; }
    void setKeyDialogAllowed(bool flag) { keyDialogAllowed = flag; }
    const GameCursor& getCursor() const { return cursor; }

    // The 50 characters of a set: charMode 0 hiragana, 1 katakana, 2 Latin; shifted the second.
    static const std::u16string& characterSet(int mode, bool shifted);

private:
    void applyMoves();
    void moveCursorToCell();
    void cycleCharMode() { charMode = (charMode + 1) % 3; }
    void finish();
    // Whether the input dialog closed less than the hold-off ago.
    bool inDialogHoldOff(uint32_t now) const;
    void drawKeyboardIcon(Graphics& g, int iconX, int iconY) const;

    GameCursor cursor;
    int charMode = 0;
    int groupGap = 0;
    int column = 0;
    int row = 0;
    int maxLength = kDefaultMaxLength;
    bool finished = false;
    int widthDivisor = 1;
    int lineGap = 0;
    bool shifted = false;
    bool keyDialogAllowed = true;
    // A dialog has closed at lastDialogTime (the hold-off needs one).
    bool dialogClosed = false;
    uint32_t lastDialogTime = 0;
    uint32_t caretStart = 0;
};

// The longest prefix of text whose half-width length is at most limit (pairs kept whole).
std::u16string cutToHalfWidthLength(std::u16string_view text, int limit);

}  // namespace game
