/*
 * Lets the player enter a short text with an on-screen keyboard, a few direct keys or a separate
 * input dialog. Each update handles at most one edit and then moves the selected cell; a pressed
 * cell acts through the text it shows. Painting draws the prompt, the end of the text with a
 * blinking caret, and the grid. Typing and the dialog both respect maxLength in half-width units,
 * and finishing sets the flag, gives up the focus and reports the text.
 */
#include "game/windows/game_text_field.h"

#include <array>

#include "foundation/language_setting.h"
#include "foundation/utilities.h"
#include "game/windows/play_events.h"
#include "game/windows/text_input_dialog_host.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "platform/clock.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

constexpr int kVkBackspace = 8;
constexpr int kVkAlt = 18;
constexpr int kVkEnd = 35;
constexpr COLORREF kWhite = 0xFFFFFF;

uint32_t now() { return platform::currentClock().nowMs(); }

bool typed(Input& input, int vk) { return (input.getKeyState(vk) & Input::kKeyTypedMask) != 0; }

// Hiragana from U+3041 to U+3093 moved to katakana; with `vu` also ω to ヴ.
std::u16string toKatakana(std::u16string_view text, bool vu) {
    std::u16string out(text);
    for (char16_t& c : out) {
        // The two syllabaries lie 0x60 apart, so あ (U+3042) becomes ア (U+30A2). Signs outside the
        // range, such as ー, stay as they are.
        if (c >= 0x3041 && c <= 0x3093) c = static_cast<char16_t>(c + 0x60);
        else if (vu && c == u'ω') c = u'ヴ';
    }
    return out;
}

// Pairs of plain and shifted sets for hiragana, katakana and Latin, in the order characterSet
// computes. Each has 50 characters of one UTF-16 unit, ten to a keyboard row. cellText indexes
// them without a length check, so a shorter set would be read past its end.
const std::array<std::u16string, 6>& characterSets() {
    static const std::array<std::u16string, 6> sets = [] {
        const std::u16string hiragana =
            u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもらりるれろやゆよわをんゐゑっー";
        const std::u16string hiraganaShifted =
            u"ぁぃぅぇぉがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ（´・ω；｀）＠＞＜ゃゅょゎをんゐゑっー";
        return std::array<std::u16string, 6>{
            hiragana,
            hiraganaShifted,
            toKatakana(hiragana, false),
            toKatakana(hiraganaShifted, true),
            u"ABCDEFGHIJKLMNOPQRSTUVWXYZ ,.?!#$％＆'=~^|_@ΑΔΘΠΣΦΨΩ",
            u"abcdefghijklmnopqrstuvwxyz+-*/0123456789[](){};:αω",
        };
    }();
    return sets;
}

bool isOneOf(std::u16string_view cell, std::initializer_list<std::u16string_view> names) {
    for (std::u16string_view name : names)
        if (cell == name) return true;
    return false;
}

}  // namespace

// Grows the result by whole characters, taking a surrogate pair as one step, and stops before the
// first that would pass the limit. If a kana counts as 2, a limit of 5 keeps two of them.
std::u16string cutToHalfWidthLength(std::u16string_view text, int limit) {
    size_t end = 0;
    while (end < text.size()) {
        size_t next = end + 1;
        if (text[end] >= 0xD800 && text[end] <= 0xDBFF && next < text.size() && text[next] >= 0xDC00 && text[next] <= 0xDFFF)
            ++next;
        if (halfWidthLength(text.substr(0, next)) > limit) break;
        end = next;
    }
    return std::u16string(text.substr(0, end));
}

const std::u16string& GameTextField::characterSet(int mode, bool second) {
    const int m = mode < 0 || mode > 2 ? 0 : mode;
    // Mode 2 with shift gives index 5, the lower-case Latin set; a mode outside 0 to 2 falls back
    // to hiragana.
    return characterSets()[static_cast<size_t>(2 * m + (second ? 1 : 0))];
}

GameTextField::GameTextField() {
    setClassName("GameTextField");
    const LayoutMetrics& m = layoutMetrics();
    style |= kStyleFramed;
    visible = false;
    groupGap = static_cast<int>(8.0f * m.uiScale);
    lineGap = static_cast<int>(2.0f * m.uiScale);
    cursor.visible = true;
    cursor.soundsOn = false;
    const int f = m.fontSize;
    // Sized through setSize, which draws the frame's skin for the size (set directly, the field
    // had a background but no frame).
    setSize(kColumns * (m.cursorWidth + f) + m.marginX + 2 * (groupGap + f),
            6 * (m.cursorWidth + f) - m.cursorWidth + m.marginBottom + m.marginTop);
    // Centring needs the final size, and resetInput needs the final position because it places the
    // cursor in absolute coordinates.
    centerOnScreen();
    resetInput();
}

void GameTextField::resetInput() {
    shifted = false;
    const LanguageSetting& language = LanguageSetting::getInstance();
    charMode = language.isSecondLanguageSupported() && language.isSecondLanguage() ? 2 : 0;
    // The title goes too, so a caller has to set its prompt after the reset. maxLength and
    // keyDialogAllowed are kept.
    title.clear();
    text.clear();
    finished = false;
    caretStart = now();
    column = 0;
    row = 0;
    moveCursorToCell();
}

std::u16string GameTextField::cellText(int c, int r) const {
    if (r < 0 || r >= kRows || c < 0 || c >= kColumns) return {};
    if (c < kSpecialColumn) return std::u16string(1, characterSet(charMode, shifted)[static_cast<size_t>(c + 10 * r)]);
    switch (r) {
    case 0: return keyDialogAllowed ? u"KEY" : u"";
    case 1: return shifted ? u"aA" : u"Aa";
    case 2: return u"Alt";
    case 3: return u"BS";
    default: return u"End";
    }
}

// The cell's text decides the action, so labels returned by cellText must appear in these lists or
// they would be typed as text. A character that would exceed maxLength is dropped, and an empty
// cell changes nothing.
void GameTextField::pressCell(std::u16string_view cell) {
    caretStart = now();
    if (isOneOf(cell, {u"キー", u"KEY"})) {
        openInputDialog();
    } else if (isOneOf(cell, {u"Aa", u"aA"})) {
        shifted = !shifted;
    } else if (isOneOf(cell, {u"Alt", u"かえる", u"カエル", u"Change"})) {
        cycleCharMode();
    } else if (isOneOf(cell, {u"もどる", u"モドル", u"Back", u"BS"})) {
        deleteLastChar();
    } else if (isOneOf(cell, {u"おわり", u"オワリ", u"End"})) {
        finish();
    } else {
        std::u16string longer = text + std::u16string(cell);
        if (halfWidthLength(longer) <= maxLength) text = std::move(longer);
    }
}

void GameTextField::deleteLastChar() {
    caretStart = now();
    if (text.empty()) return;
    // A surrogate pair is two units but one character, so both go together and no half is left
    // behind.
    const bool pair = text.size() >= 2 && text.back() >= 0xDC00 && text.back() <= 0xDFFF &&
                      text[text.size() - 2] >= 0xD800 && text[text.size() - 2] <= 0xDBFF;
    text.resize(text.size() - (pair ? 2 : 1));
}

// dialogClosed is needed because lastDialogTime means nothing before a first dialog has closed.
bool GameTextField::inDialogHoldOff(uint32_t t) const { return dialogClosed && t - lastDialogTime < kDialogHoldOff; }

void GameTextField::openInputDialog() {
    // Keeps the key press that closed the dialog from opening it again at once.
    if (inDialogHoldOff(now())) return;
    std::optional<std::u16string> answer = textInputDialogHost().ask(title, text, maxLength);
    // The dialog counts characters; the keyboard's half-width limit holds for its text too.
    if (answer) text = cutToHalfWidthLength(*answer, maxLength);
    dialogClosed = true;
    // Taken after ask returns, so the hold-off counts from the closing, however long the dialog
    // was open. Without an answer the old text stays.
    lastDialogTime = now();
}

void GameTextField::finish() {
    finished = true;
    setFocused(false);
    reportPlayEvent("input-end", text);
}

void GameTextField::setFocused(bool flag) {
    const bool gained = flag && !focused;
    GameWindow::setFocused(flag);
    if (gained) reportPlayEvent("input", getTitle());
}

void GameTextField::update() {
    const uint32_t t = now();
    if (t - caretStart > kCaretPeriod) caretStart = t;
    Input& input = scriptInputState();
    // The direct keys return at once, so one press is not also taken as a button or an arrow in
    // the same update.
    if (input.getLastKey() != 0) {
        if (typed(input, kVkEnd)) {
            finish();
            return;
        }
        if (typed(input, kVkAlt)) {
            cycleCharMode();
            return;
        }
        if (typed(input, kVkBackspace)) {
            deleteLastChar();
            return;
        }
    }
    if (input.isButtonBTyped()) {
        // The key that closed the dialog does not delete as well.
        if (inDialogHoldOff(t)) return;
        deleteLastChar();
    } else if (input.isButtonATyped()) {
        // The cell is pressed before the arrows are applied, so a press and a move in one update
        // act on the cell the player saw selected.
        pressCell(cellText(column, row));
    }
    applyMoves();
}

void GameTextField::applyMoves() {
    Input& input = scriptInputState();
    if (input.isArrowTyped()) {
        if (typed(input, Input::kVkUp)) --row;
        if (typed(input, Input::kVkDown)) ++row;
        if (typed(input, Input::kVkLeft)) --column;
        if (typed(input, Input::kVkRight)) ++column;
    }
    // The row wraps first because the column rules depend on it. Without the key dialog the top
    // cell of the special column is barred: Left from column 0 in row 0 goes to the bottom special
    // cell instead, and other ways onto it lead to column 0.
    if (row < 0) row = kRows - 1;
    if (row >= kRows) row = 0;
    if (column < 0) {
        column = kSpecialColumn;
        if (!keyDialogAllowed && row == 0) row = kRows - 1;
    }
    if (!keyDialogAllowed && column == kSpecialColumn && row == 0) column = 0;
    if (column >= kColumns) column = 0;
    moveCursorToCell();
}

void GameTextField::moveCursorToCell() {
    const LayoutMetrics& m = layoutMetrics();
    const int lineHeight = font.height;
    const int step = lineHeight + m.cursorWidth;
    // Must match the grid in paint, one cursor width to the left of the characters. At a step of
    // 20 and a group gap of 8, column 7 lies 148 after the left margin; the special column adds a
    // second gap.
    cursor.x = getAbsoluteX() + m.marginLeft + column * step + (column >= 5 ? groupGap : 0) +
               (column >= kSpecialColumn ? groupGap : 0);
    cursor.y = getAbsoluteY() + lineGap + 2 * m.marginTop + lineHeight + row * step;
}

void GameTextField::drawKeyboardIcon(Graphics& g, int iconX, int iconY) const {
    const int f = layoutMetrics().fontSize;
    const int w = 2 * f;
    const int h = f;
    g.drawLine(iconX, iconY, iconX + w - 1, iconY, kWhite);
    g.drawLine(iconX, iconY + h - 1, iconX + w - 1, iconY + h - 1, kWhite);
    g.drawLine(iconX, iconY, iconX, iconY + h - 1, kWhite);
    g.drawLine(iconX + w - 1, iconY, iconX + w - 1, iconY + h - 1, kWhite);
    int lastDotY = iconY;
    for (int dy = 3; dy + 2 < h - 1; dy += 4) {
        lastDotY = iconY + dy;
        for (int dx = 3; dx + 2 < w - 1; dx += 4) g.fillRectAlpha(Rect(iconX + dx, iconY + dy, 2, 2), kWhite, 255);
    }
    // A bar over the last row of dots forms the space key. At font size 16 the dot rows are at 3,
    // 7 and 11, and the bar lies at 11, starting 8 from the left.
    g.fillRectAlpha(Rect(iconX + (w - f) / 2, lastDotY, f, 2), kWhite, 255);
}

void GameTextField::paint(Graphics& g) {
    if (!isVisible()) return;
    const LayoutMetrics& m = layoutMetrics();
    paintFrame(g);
    g.setFont(font);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    const int ax = getAbsoluteX();
    const int ay = getAbsoluteY();
    const int lineHeight = font.height;
    const std::u16string prompt = getTitle() + u" > ";
    const int promptWidth = measureText(prompt);
    std::u16string shown = getText();
    const int y = ay + m.marginTop;
    // Reserves space for the longest text plus one caret place, so the prompt does not shift while
    // typing. With width 400, margin 8, prompt 60, maxLength 20, widthDivisor 2 and font size 16,
    // room is 400 - 8 - 60 - 176 = 156.
    const int room = width - m.marginLeft - promptWidth - (maxLength / widthDivisor + 1) * m.fontSize;
    int promptX = ax + m.marginLeft;
    if (room > m.marginLeft) {
        promptX = ax + room;
    } else {
        // Too little room puts the prompt at the left margin and drops characters from the front
        // of the displayed copy, so the end being typed stays in view.
        const int limit = width - m.marginLeft - promptWidth;
        while (!shown.empty() && measureText(shown) >= limit) shown.erase(0, 1);
    }
    // Shown in the first half of the period. Edits restart the period, so the caret is visible
    // right after them.
    if (now() - caretStart < kCaretPeriod / 2) shown += u"*";
    g.drawString(prompt, promptX, y);
    g.drawString(shown, promptX + promptWidth, y);
    const int lineY = y + lineGap + lineHeight;
    g.drawLine(ax + m.marginLeft / 2, lineY, ax + width - 1 - m.marginLeft / 2, lineY, kWhite);
    const int step = lineHeight + m.cursorWidth;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            int cx = ax + m.cursorWidth + m.marginLeft + c * step + (c / 5) * groupGap;
            if (c == kSpecialColumn) cx += m.fontSize / 2;
            const int cy = lineY + m.marginTop + r * step;
            if (c == kSpecialColumn && r == 0) {
                if (keyDialogAllowed) drawKeyboardIcon(g, cx, cy);
                continue;
            }
            g.drawString(cellText(c, r), cx, cy);
        }
    }
    // Repeated here because the window may have moved since the last update.
    moveCursorToCell();
    cursor.draw(g);
}

}  // namespace game
