// Delveran's pop-up menu: what the right mouse button offers, and its transcript form.
#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <filesystem>
#include <functional>
#include <map>

#include "database/system_database.h"
#include "foundation/file_logger.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/app/accelerator_manager.h"
#include "game/app/delveran.h"
#include "game/app/game_view.h"
#include "game/windows/game_window_container.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_style.h"
#include "platform/ini_file.h"
#include "toolkit/key_names.h"
#include "toolkit/menu.h"

namespace game::app {

namespace {

// The English wording is the key into the string table. It is looked up at each building of the
// menu, so the labels follow the current language.
std::string label(std::u16string_view english) { return toMultiByte(StringTable::getInstance().get(english)); }

// Width and height are only compared with the monitor to grey an entry; the size a choice really
// sets comes from the scale table in onDisplayCommand.
struct SizeEntry {
    int id;
    const char* label;
    int width;
    int height;
};

// Both tables share ids, since an id stands for a height: 33 is 480 lines high, shown as 854 x 480
// here and as 640 x 480 in the other table.
constexpr SizeEntry kWideSizes[] = {{31, "426 x 240 (240p)", 426, 240}, {32, "682 x 384", 682, 384},
                                    {33, "854 x 480 (FWVGA)", 854, 480}, {330, "1280 x 720 (HD)", 1280, 720},
                                    {34, "1366 x 768 (WXGA)", 1366, 768}, {331, "1920 x 1080 (FHD)", 1920, 1080}};
constexpr SizeEntry kStandardSizes[] = {{31, "320 x 240 (QVGA)", 320, 240},    {32, "512 x 384", 512, 384},
                                        {33, "640 x 480 (VGA)", 640, 480},     {34, "1024 x 768 (XGA)", 1024, 768},
                                        {36, "1600 x 1200 (UXGA)", 1600, 1200}, {37, "2048 x 1536 (QXGA)", 2048, 1536}};

// Cuts the fraction off and then raises an odd number by one, which absorbs widths that are not
// exact: 682 / 384 * 9 is about 15.98, becomes 15 and then 16.
int roundedUpToEven(double value) {
    const int n = static_cast<int>(value);
    return n % 2 ? n + 1 : n;
}

// The item must already be in the menu, as it is found by its id; an unknown id is ignored. It is
// made checkable first because Qt shows no tick on other actions.
void setTicked(QMenu* menu, int id, bool ticked) {
    if (QAction* item = toolkit::findMenuItem(menu, id)) {
        item->setCheckable(true);
        item->setChecked(ticked);
    }
}

// The size of the monitor under the cursor (the primary one when none is).
QSize monitorSize() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Without any screen the default QSize is -1 x -1, so no entry fits it.
    return screen ? screen->size() : QSize();
}

bool archiveLoaded(const GameSystem::Report& report) { return report.archiveMode; }

// The backslash is escaped as well, so a real TAB, written as a backslash and "t", stays distinct
// from a label that contains those two characters.
std::u16string escapedLabel(const QString& text) {
    std::u16string out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t') {
            out += u"\\t";
            continue;
        }
        if (u == u'|' || u == u'{' || u == u'}' || u == u'\\') out += u'\\';
        out += u;
    }
    return out;
}

// Calls itself for submenus, so the frame rates come out as "FPS{30|60|90|120|MAX}". An entry both
// ticked and greyed starts with "*~".
std::u16string describeEntries(const QMenu& menu) {
    std::u16string out;
    bool first = true;
    for (const QAction* action : menu.actions()) {
        if (!first) out += u'|';
        first = false;
        if (action->isSeparator()) {
            out += u'-';
            continue;
        }
        if (action->isChecked()) out += u'*';
        if (!action->isEnabled()) out += u'~';
        if (const QMenu* sub = action->menu()) {
            out += escapedLabel(sub->title()) + u'{' + describeEntries(*sub) + u'}';
        } else {
            out += escapedLabel(action->text());
        }
    }
    return out;
}

// One table for the whole program, made at first use, which is why setMenuDialog can be static.
std::map<int, std::function<void()>>& menuDialogs() {
    static std::map<int, std::function<void()>> dialogs;
    return dialogs;
}

}  // namespace

// A later registration replaces the earlier one. A null function leaves an empty entry behind,
// which onDisplayCommand tests for before calling.
void Delveran::setMenuDialog(int commandId, std::function<void()> open) { menuDialogs()[commandId] = std::move(open); }

bool Delveran::onDisplayCommand(int id) {
    // Each scale is the entry's height divided by 240: id 33 gives 480 / 240 = 2.0 and id 331
    // gives 1080 / 240 = 4.5. A new size needs its id both here and in a size table.
    static const std::map<int, float> kWindowScales = {{31, 1.0f}, {32, 1.6f}, {33, 2.0f},  {34, 3.2f},
                                                       {36, 5.0f}, {37, 6.4f}, {330, 3.0f}, {331, 4.5f}};
    if (const auto scale = kWindowScales.find(id); scale != kWindowScales.end()) {
        setWindowScale(scale->second);
        return true;
    }
    switch (id) {
    case 10: setAlwaysOnTop(!alwaysOnTop); return true;
    case 11: setTracePaneShown(!isTracePaneShown()); return true;
    case 13: FileLogger::getInstance().setOutputEnabled(!FileLogger::getInstance().isEnabled()); return true;
    case 30: toggleFullscreen(); return true;
    case 39: setWindowScale(layoutMetrics().uiScale); return true;
    case 50: setMaintainAspectRatio(!maintainAspect); return true;
    case 300:
    case 301:
        // The command counts as handled even when no dialog is registered, so onMenuCommand looks
        // no further.
        if (const auto found = menuDialogs().find(id); found != menuDialogs().end() && found->second) found->second();
        return true;
    default: return false;
    }
}

// The menu is built anew for each use, so ticks, greyed entries and labels show the state of that
// moment. The ids are those onMenuCommand understands.
void Delveran::buildPopupMenu(toolkit::Menu& menu) {
    QMenu* root = menu.getHandle();
    const bool loose = !archiveLoaded(startupReport);
    if (loose) {
        menu.addItem(label(u"Show Trace Pane"), 11);
        setTicked(root, 11, isTracePaneShown());
        menu.addItem(label(u"Output Game.log File"), 13);
        setTicked(root, 13, FileLogger::getInstance().isEnabled());
    }
    const LayoutMetrics& metrics = layoutMetrics();
    if (isWindowed()) {
        menu.addItem(label(u"Always on Top"), 10);
        setTicked(root, 10, alwaysOnTop);
        menu.addSeparator();
        menu.addItem(label(u"Fullscreen Mode") + "\tF5", 30);
        QMenu* sizes = menu.addSubMenu(label(u"Window Size"), -1, root);
        menu.addItemTo(sizes, label(u"Maintain Aspect Ratio"), 50);
        setTicked(sizes, 50, maintainAspect);
        menu.addSubMenuSeparator(sizes);
        // A height of 0 gives the aspect 0.0, which matches neither list below.
        const double aspect = metrics.screenHeight > 0 ? double(metrics.screenWidth) / metrics.screenHeight : 0.0;
        const QSize monitor = monitorSize();
        auto addSizes = [&](const auto& entries) {
            for (const SizeEntry& entry : entries) {
                menu.addItemTo(sizes, entry.label, entry.id);
                const bool fits = monitor.width() >= entry.width && monitor.height() >= entry.height;
                // Only the sizes beyond common monitors are greyed: UXGA, QXGA and FHD.
                if (entry.id == 36 || entry.id == 37 || entry.id == 331) menu.setItemEnabled(sizes, entry.id, fits);
            }
        };
        // Through the rounding, aspects from 15/9 to below 17/9 count as wide, and those from 1 to
        // below 5/3 as standard. So 1.6 gives 14 in the first test and 4 in the second and gets
        // the standard sizes. Other shapes are offered only the backbuffer entry.
        if (roundedUpToEven(aspect * 9) == 16) addSizes(kWideSizes);
        else if (roundedUpToEven(aspect * 3) == 4) addSizes(kStandardSizes);
        menu.addItemTo(sizes,
                       label(u"Fit to Backbuffer Size") + " (" + std::to_string(metrics.screenWidth) + " x " +
                           std::to_string(metrics.screenHeight) + ")",
                       39);
    } else {
        menu.addItem(label(u"Back to Windowed Mode") + "\tF5", 30);
        menu.addSeparator();
    }
    QMenu* rates = menu.addSubMenu("FPS", -1, root);
    menu.addItemTo(rates, "30", 5);
    menu.addItemTo(rates, "60", 6);
    menu.addItemTo(rates, "90", 7);
    menu.addItemTo(rates, "120", 8);
    menu.addItemTo(rates, "MAX", 9);

    menu.addSeparator();
    GameWindowStyle& style = GameWindowStyle::getInstance();
    QMenu* partyStyle = menu.addSubMenu(label(u"Party window style"), -1, root);
    menu.addItemTo(partyStyle, label(u"Default"), 211);
    menu.addItemTo(partyStyle, label(u"Classic"), 212);
    // The menu is new, so ticking the current style is enough; there is no old tick to take off.
    setTicked(partyStyle, style.getPartyStyle() == 1 ? 211 : 212, true);
    QMenu* battleStyle = menu.addSubMenu(label(u"Battle window style"), -1, root);
    menu.addItemTo(battleStyle, label(u"Default"), 221);
    menu.addItemTo(battleStyle, label(u"Classic"), 222);
    setTicked(battleStyle, style.getBattleStyle() == 0 ? 221 : 222, true);
    menu.addSeparator();
    const SystemDatabaseData* settings = SystemDatabase::getInstance().getSettings();
    // The same condition as hasSecondLanguage(), so the entry appears only where switchLanguage()
    // does something.
    if (loose || (settings && settings->isSupportSecondLanguage())) {
        // The Switch Language shortcut, when one is set, in the menu's shortcut column.
        const std::u16string shortcut = AcceleratorManager::getInstance().getShortcutText(u"\t", u"");
        menu.addItem(label(u"Switch Language") + toMultiByte(shortcut), 250);
        menu.addSeparator();
    }
    menu.addItem(label(u"&Save"), 100);
    // Save waits until the root container reports its windows done. Load needs no such check,
    // because loadGame() stops the scripts and leaves the current play behind.
    menu.setItemEnabled(root, 100, GameWindowContainer::getInstance().getContainer().areComponentsDone());
    menu.addItem(label(u"&Load"), 101);
    menu.addSeparator();
    if (loose) {
        menu.addItem(label(u"Reload Database"), 102);
        menu.addItem("Return to Castle", 103);  // a developer's entry, in English in every language
        menu.addSeparator();
    }
    menu.addItem(label(u"Config") + "...", 300);
    if (loose) menu.addItem(label(u"Open Script Editor") + "...", 301);
}

void Delveran::showPopupMenu() {
    toolkit::PopupMenu menu;
    buildPopupMenu(menu);
    // With TPM_RETURNCMD the chosen id comes back as the result, and 0 means the menu was
    // dismissed.
    const int chosen = menu.showAtCursor(getHWND(), toolkit::TPM_RETURNCMD | toolkit::TPM_NONOTIFY);
    // The command runs at the start of a frame, after this function has returned and the menu is
    // gone, so the id is captured by value.
    if (chosen != 0) postToFrameStart([this, chosen] { onMenuCommand(chosen); });
}

// Uses the same builder as the visible menu, so the transcript shows the entries the player would
// get, without opening anything.
std::u16string Delveran::describePopupMenu() {
    toolkit::PopupMenu menu;
    buildPopupMenu(menu);
    return describeEntries(*menu.getHandle());
}

}  // namespace game::app
