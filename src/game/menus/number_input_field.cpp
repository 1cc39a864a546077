/*
 * Lets the player build a whole number from typed keys or from a small grid of keys picked with a
 * cursor. Digits from either source go through input(), which edits a digit string, holds it to
 * the maximum and raises the ended flag on a confirming key. On each update the field first
 * applies the buttons to the key under the keypad cursor and then lets the keypad move. Once
 * ended, input() ignores further keys until reset() is called.
 */
#include "game/menus/number_input_field.h"


#include "game/windows/window_settings.h"
#include "game/windows/text_measurer.h"
#include "media/graphics.h"
#include "platform/clock.h"
#include "script/script_library.h"

namespace game {

namespace {

// Indexed by row, then column. These texts are both drawn and passed to input(), which appends
// whatever it does not recognise as a digit, so a new non-digit key needs its own branch there.
constexpr std::u16string_view kKeys[4][3] = {
    {u"7", u"8", u"9"}, {u"4", u"5", u"6"}, {u"1", u"2", u"3"}, {u"0", u"BS", u"OK"}};
constexpr int kColumns = 3;
constexpr int kRows = 4;
constexpr int kVkBackspace = 8;
constexpr int kVkEnd = 0x23;
constexpr int kVkDelete = 0x2E;
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkNumpad9 = 0x69;

uint32_t now() { return platform::currentClock().nowMs(); }

}  // namespace

GameInputNumberField::CalculatorWindow::CalculatorWindow() {
    setStyle(kStyleFramed);
    cursor.owner = this;
    cursor.soundsOn = false;
    const LayoutMetrics& m = layoutMetrics();
    setSize(3 * m.fontSize + 3 * m.marginLeft + 2 * m.marginLeft, 4 * m.fontSize + 2 * m.marginTop);
}

std::u16string_view GameInputNumberField::CalculatorWindow::currentKey() const { return kKeys[row][column]; }

void GameInputNumberField::CalculatorWindow::moveTo(int newColumn, int newRow) {
    // In C++ the remainder of a negative number is negative, hence the added count: left from
    // column 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last column.
    column = (newColumn % kColumns + kColumns) % kColumns;
    row = (newRow % kRows + kRows) % kRows;
    const LayoutMetrics& m = layoutMetrics();
    cursor.x = getAbsoluteX() + m.marginLeft + column * (font.height + m.marginLeft);
    cursor.y = getAbsoluteY() + m.marginTop + row * font.height;
}

void GameInputNumberField::CalculatorWindow::update() {
    ScriptInputState& input = scriptInputState();
    int nextColumn = column;
    int nextRow = row;
    if (input.isArrowTyped()) {
        if (input.isKeyTyped(ScriptInputState::kVkUp)) --nextRow;
        if (input.isKeyTyped(ScriptInputState::kVkDown)) ++nextRow;
        if (input.isKeyTyped(ScriptInputState::kVkLeft)) --nextColumn;
        if (input.isKeyTyped(ScriptInputState::kVkRight)) ++nextColumn;
    }
    // Called even when no arrow was typed, which also refreshes the cursor's screen position.
    moveTo(nextColumn, nextRow);
}

void GameInputNumberField::CalculatorWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    paintFrame(g);
    const LayoutMetrics& m = layoutMetrics();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(textColor);
    // The texts start one cursor width to the right of the cell origin used by moveTo(), which
    // leaves room for the cursor in front of them.
    const int left = getAbsoluteX() + m.marginLeft + m.cursorWidth;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            g.drawString(kKeys[r][c], left + c * (m.marginLeft + font.height), getAbsoluteY() + m.marginTop + r * font.height);
    moveTo(column, row);
    cursor.draw(g);
}

GameInputNumberField::GameInputNumberField() {
    setStyle(kStyleFramed);
    const LayoutMetrics& m = layoutMetrics();
    const int fieldWidth = 15 * (m.fontSize + m.marginLeft) + 2 * m.marginLeft;
    const int fieldHeight = 2 * m.fontSize + 2 * m.marginTop;
    setBounds((m.screenWidth - fieldWidth) / 2, fieldHeight, fieldWidth, fieldHeight);
    keypad = new CalculatorWindow();
    appendComponent(keypad);
    keypad->setLocation(fieldWidth - keypad->getWidth(), fieldHeight);
    keypad->setVisible(true);
    // Must follow the creation of the keypad, because reset() moves the keypad's cursor.
    reset();
    setVisible(false);
}

// Wipes the title and text too, so an owner has to set them after this call. The maximum is kept
// from the previous use.
void GameInputNumberField::reset() {
    setTitle(u"");
    setText(u"");
    digits.clear();
    ended = false;
    blinkStart = now();
    keypad->moveTo(1, 1);
}

bool GameInputNumberField::backspace() {
    blinkStart = now();
    if (digits.empty()) return false;
    digits.pop_back();
    return true;
}

void GameInputNumberField::input(std::u16string_view key) {
    if (ended) return;
    blinkStart = now();
    if (key == u"End" || key == u"OK") {
        ended = true;
        return;
    }
    if (key == u"BS") {
        backspace();
        return;
    }
    // A lone zero is replaced by the next digit: "0" then "5" gives "5", not "05".
    if (digits == u"0") digits.clear();
    digits += key;
    // An entry that is too large becomes the maximum itself: with a maximum of 250, "25" followed
    // by "7" makes 257, and the field then holds "250".
    if (getNumber() > maximum) {
        const std::string text = std::to_string(maximum);
        digits.assign(text.begin(), text.end());
    }
}

int64_t GameInputNumberField::getNumber() const {
    if (digits.empty()) return -1;
    // At most nine digits are ever kept (the maximum has eight), so this never overflows.
    int64_t value = 0;
    for (char16_t digit : digits) value = value * 10 + (digit - u'0');
    return value;
}

bool GameInputNumberField::keyPressed(int virtualKey) {
    // The virtual key codes of the digit row equal the ASCII codes of the digits, so the code
    // serves directly as the character.
    if (virtualKey >= '0' && virtualKey <= '9') {
        const char16_t digit[] = {static_cast<char16_t>(virtualKey), 0};
        input(digit);
        return true;
    }
    if (virtualKey == kVkBackspace || virtualKey == kVkDelete) {
        backspace();
        return true;
    }
    if (virtualKey == kVkEnd) {
        input(u"End");
        return true;
    }
    return virtualKey >= kVkNumpad0 && virtualKey <= kVkNumpad9;
}

void GameInputNumberField::update() {
    if (now() - blinkStart > kBlinkPeriodMs) blinkStart = now();
    ScriptInputState& state = scriptInputState();
    // The key is read before the keypad moves, so an arrow typed in the same update only affects
    // the next press. If A and B come together, A wins.
    if (state.isButtonATyped()) {
        input(keypad->currentKey());
    } else if (state.isButtonBTyped()) {
        // B on an empty entry ends the input, and the owner then reads -1 instead of a number.
        if (!backspace()) ended = true;
    }
    keypad->update();
}

void GameInputNumberField::paint(Graphics& g) {
    if (!isVisible()) return;
    paintFrame(g);
    const LayoutMetrics& m = layoutMetrics();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(textColor);
    const int left = getAbsoluteX() + m.marginLeft;
    const int top = getAbsoluteY() + m.marginTop;
    g.drawString(shownText(getRawTitle()), left, top);
    std::u16string line = shownText(getRawText()) + u" > " + digits;
    // The bar shows for the first 350 ms of each 700 ms period. Edits restart the period, so it is
    // visible right after a key.
    if (now() - blinkStart < kBlinkPeriodMs / 2) line += u'|';
    g.drawString(line, left, top + font.height);
    paintComponents(g);
}

}  // namespace game
