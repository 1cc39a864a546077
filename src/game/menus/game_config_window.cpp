/*
 * Lets the player change volumes, text speed, opacity and window styles, passing each change to
 * the menu host as it happens. The window moves the focus between rows and hands the tick to the
 * focused row. That row turns Left, Right and OK into events, and notify() receives them and calls
 * apply(). A row's number is also its index among the children, so the rows must be added in the
 * order of the Row enum. Volumes are saved once, in close(), which then gives up the focus.
 */
#include "game/menus/game_config_window.h"

#include <algorithm>
#include <string>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/menus/menu_host.h"
#include "game/windows/game_audio.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

constexpr COLORREF kHeadingColor = 0x4040FE;  // red 254, green 64, blue 64
constexpr COLORREF kOtherValueColor = 0x808080;

std::u16string translated(const std::u16string& key) { return StringTable::getInstance().get(key); }

bool arrowTyped(Input& input, int vk) {
    return input.isArrowTyped() && (input.getKeyState(vk) & Input::kKeyTypedMask) != 0;
}

// The text is built only when a sink is listening.
void reportSetting(const char* name, int value) {
    if (hasPlayEventSink()) reportPlayEvent("setting", toWide(std::string(name) + " " + std::to_string(value)));
}

}  // namespace

std::vector<std::u16string> tenthValues() {
    std::vector<std::u16string> values;
    for (int i = 0; i <= 10; ++i) values.push_back(toWide(std::to_string(i)));
    return values;
}

int alphaTenths(int alpha) {
    // Rounding up undoes the truncation in apply(): value 7 is stored as 7 * 255 / 10 = 178, and
    // (1780 + 254) / 255 gives 7 again, where plain division would give 6. The wide type keeps the
    // product from overflowing.
    const long long scaled = static_cast<long long>(alpha) * 10;
    return static_cast<int>(scaled > 0 ? (scaled + 254) / 255 : scaled / 255);
}

// ---- VerticalListView -----------------------------------------------------------------------

VerticalListView::VerticalListView(NotifyListener* owner, int number, std::u16string label,
                                   std::vector<std::u16string> valueTexts)
    : listener(owner), rowNumber(number), values(std::move(valueTexts)) {
    setClassName("VerticalListView");
    title = std::move(label);
    const int l = layoutMetrics().fontSize;
    setBounds(0, 0, 20 * l, l);
}

void VerticalListView::setIndex(int value) {
    // Without values the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; hence the separate case.
    index = values.empty() ? 0 : std::clamp(value, 0, getValueCount() - 1);
}

void VerticalListView::notifyListener(int event) {
    if (listener) listener->notify(this, rowNumber, event, index);
}

void VerticalListView::update() {
    Input& input = scriptInputState();
    const bool left = arrowTyped(input, Input::kVkLeft);
    if (left || arrowTyped(input, Input::kVkRight)) {
        const int n = getValueCount();
        if (n == 0) return;
        // Wraps at both ends. Left from index 0 of 11 values: -1 % 11 is -1, plus 11 is 10, the
        // last value. The count was checked above because a remainder by zero is undefined.
        const int next = ((index + (left ? -1 : 1)) % n + n) % n;
        if (next != index) {
            index = next;
            notifyListener(kEventChanged);
        }
        // An arrow uses up the tick, so OK pressed in the same tick is not reported.
        return;
    }
    if (input.isButtonATyped()) notifyListener(kEventOk);
}

void VerticalListView::paint(Graphics& g) {
    if (!isVisible()) return;
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    int px = getAbsoluteX() + (cursorMark ? m.marginLeft : 0);
    const int py = getAbsoluteY();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(textColor);
    g.drawString(translated(title), px, py);
    px += 10 * l;
    // A row of two values moves right by an amount that shrinks as the first value gets longer, so
    // the second value starts at nearly the same x in each such row. With width 320, font size 16
    // and a padded first value of 70, the shift is 160 - 86 = 74.
    if (values.size() == 2) px += width / 2 - (measureText(u" " + translated(values[0]) + u" ") + l);
    for (int i = 0; i < getValueCount(); ++i) {
        const std::u16string shown = translated(values[static_cast<size_t>(i)]);
        if (i == index) {
            g.setTextColor(textColor);
            g.drawString(isFocused() ? u"\u25C4" + shown + u"\u25B6" : u" " + shown + u" ", px, py);
        } else {
            g.setTextColor(kOtherValueColor);
            g.drawString(u" " + shown + u" ", px, py);
        }
        // The step leaves out the arrows and spaces around the value, so the values keep their
        // places when the choice or the focus changes.
        px += measureText(shown) + l;
    }
    g.setTextColor(textColor);
}

// ---- GameConfigWindow -----------------------------------------------------------------------

GameConfigWindow::GameConfigWindow() {
    setClassName("GameConfigWindow");
    style = kStyleFramed;
    cursor.owner = this;
    cursor.listener = this;
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    const int p = m.marginLeft;
    const int left = m.standardWindowX != 0 ? m.standardWindowX : l;
    // Room for ten lines: the eleven rows less the hidden FPS row, plus the margin above and
    // below.
    setBounds(left, l, m.screenWidth - 2 * left, 10 * l + 2 * p);

    MenuHost& host = menuHost();
    const std::vector<std::u16string> styles{u"Default", u"Classic"};
    // Hidden, but it must stay: it holds index 0, and without it the later rows would no longer
    // match their Row numbers.
    VerticalListView* fps = addRow(u"FPS:", {}, 0);
    fps->setVisible(false);
    addRow(u"Audio:", {}, 0);
    // The rows count in tenths: a volume of 80 shows as 8, and apply() multiplies by ten again.
    addRow(u"BGM:", tenthValues(), host.volume(AudioChannel::Bgm) / 10);
    addRow(u"BGS:", tenthValues(), host.volume(AudioChannel::Bgs) / 10);
    addRow(u"SE:", tenthValues(), host.volume(AudioChannel::Se) / 10);
    addRow(u"Window:", {}, 0);
    addRow(u"Text Speed:", tenthValues(), host.textSpeed());
    addRow(u"Alpha:", tenthValues(), alphaTenths(host.windowAlpha()));
    // The two styles are numbered in opposite ways: "Default" is 1 for the party but 0 for the
    // battle. apply() must keep the same mapping.
    addRow(u"Party:", styles, host.partyStyle() == 1 ? 0 : 1);
    addRow(u"Battle:", styles, host.battleStyle() == 0 ? 0 : 1);
    addRow(u"Close", {}, 0);
    // Headings and the hidden row cannot take the focus. They also lose the cursor mark, which is
    // what canChoose() tests.
    for (int number : {kRowFps, kRowAudio, kRowWindow}) {
        VerticalListView& r = row(number);
        r.setFocusable(false);
        r.setStyle(r.getStyle() & ~kStyleSelectable);
        r.setCursorMark(false);
        if (number != kRowFps) r.setTextColor(kHeadingColor);
    }
    focusComponentAt(kRowBgm);

    int rowY = (style & kStyleFramed) != 0 ? m.marginTop : 0;
    const int rowX = (style & kStyleFramed) != 0 ? p : 0;
    for (GameWindow* child : getComponents()) {
        // Hidden rows take no line, so the rows below them close the gap.
        if (!child->isVisible()) continue;
        child->setLocation(rowX, rowY);
        rowY += l;
    }
    // Must follow the layout, since it reads the focused row's final position.
    placeCursor();
}

void GameConfigWindow::placeCursor() {
    if (GameWindow* focusedRow = getFocusedComponent()) {
        cursor.x = focusedRow->getAbsoluteX();
        cursor.y = focusedRow->getAbsoluteY();
    }
    cursor.visible = canChoose();
}

VerticalListView* GameConfigWindow::addRow(std::u16string label, std::vector<std::u16string> values, int current) {
    // The count before appending is the index the new row is about to get.
    auto* r = new VerticalListView(this, getComponentCount(), std::move(label), std::move(values));
    r->setIndex(current);
    appendComponent(r);
    return r;
}

VerticalListView& GameConfigWindow::row(int number) const {
    // The cast holds because the rows from addRow() are the only children this class appends.
    // Another kind of child would break it and shift the numbers.
    return static_cast<VerticalListView&>(*getComponents().at(static_cast<size_t>(number)));
}

bool GameConfigWindow::canChoose() {
    auto* focusedRow = dynamic_cast<VerticalListView*>(getFocusedComponent());
    return focusedRow && focusedRow->hasCursorMark();
}

void GameConfigWindow::close() {
    menuHost().saveAudioSettings();
    reportPlayEvent("setting", u"saved");
    setFocused(false);
}

void GameConfigWindow::notify(void*, int number, int event, int index) {
    if (event == VerticalListView::kEventOk) {
        if (number == kRowClose) {
            close();
            return;
        }
        VerticalListView& r = row(number);
        if (r.getValueCount() == 0) return;
        // On OK the row has not moved its index, unlike on a change event, so the step is made
        // here. It wraps: from 10 of the values 0 to 10 it goes to 0. "Close" has no values and
        // was handled before.
        r.setIndex((index + 1) % r.getValueCount());
        apply(number, r.getIndex());
    } else if (event == VerticalListView::kEventChanged) {
        apply(number, index);
    }
}

void GameConfigWindow::apply(int number, int value) {
    MenuHost& host = menuHost();
    switch (number) {
    case kRowBgm:
        host.setVolume(AudioChannel::Bgm, value * 10);
        reportSetting("bgm", value * 10);
        break;
    case kRowBgs:
        host.setVolume(AudioChannel::Bgs, value * 10);
        reportSetting("bgs", value * 10);
        break;
    case kRowSe:
        host.setVolume(AudioChannel::Se, value * 10);
        reportSetting("se", value * 10);
        // Played after the volume is set, so the player hears the new level.
        gameAudio().playSound(u"Audio/SE/footstep", false);
        break;
    case kRowTextSpeed:
        host.setTextSpeed(value);
        reportSetting("text-speed", value);
        break;
    case kRowAlpha:
        // Value 5 becomes 1275 / 10 = 127, and 10 becomes the full 255.
        host.setWindowAlpha(value * 255 / 10);
        reportSetting("alpha", value * 255 / 10);
        break;
    case kRowParty:
        host.setPartyStyle(value == 0 ? 1 : 0);
        reportSetting("party", value == 0 ? 1 : 0);
        break;
    case kRowBattle:
        host.setBattleStyle(value == 0 ? 0 : 1);
        reportSetting("battle", value == 0 ? 0 : 1);
        break;
    default:
        break;
    }
}

void GameConfigWindow::update() {
    Input& input = scriptInputState();
    // Cancel comes first and returns, so the focused row does not act on the tick that closes the
    // window.
    if (input.isButtonBTyped()) {
        close();
        return;
    }
    if (arrowTyped(input, Input::kVkUp)) {
        cursor.move(kMoveUp);
    } else if (arrowTyped(input, Input::kVkDown)) {
        cursor.move(kMoveDown);
    }
    placeCursor();
    // Runs after the cursor has moved, so a Left, Right or OK in the same tick goes to the newly
    // focused row.
    if (GameWindow* focusedRow = getFocusedComponent()) focusedRow->update();
}

void GameConfigWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    g.setFont(font);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    if ((style & kStyleFramed) != 0)
        paintFrame(g);
    else
        paintBackground(g);
    if (showFocusMark) drawFocusMark(g);
    paintComponents(g);
    cursor.draw(g);
}

}  // namespace game
