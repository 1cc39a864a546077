/*
 * Operates the main window as a user would, through its menu bar, its keyboard focus and its event
 * loop. Menus are walked without being put on the screen: their aboutToShow and aboutToHide
 * signals are emitted by hand so that connected handlers still update the entries. Keys go to the
 * focused widget of the shown window, and idle passes are watched by an event filter that counts
 * placements.
 */
#include "editor_frame_steps.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QEvent>

#include <vector>

#include "editor/frame/app_frame.h"
#include "key_chords.h"

namespace dkit {

namespace {

// An entry's title as the author reads it: no "&" marks, no shortcut text after the tab.
QString shownTitle(const QAction& action) {
    // "E&xit\tAlt+F4" becomes "Exit". Of a doubled "&&" the second mark is kept, and so is a
    // single "&" at the very end.
    QString text = action.text();
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) text.truncate(tab);
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

QAction* findEntry(const QList<QAction*>& actions, const QString& title) {
    for (QAction* action : actions) {
        // The match is exact, case included, and the first one wins. Hidden entries are passed
        // over, as a user could not pick them.
        if (!action->isSeparator() && action->isVisible() && shownTitle(*action) == title) return action;
    }
    return nullptr;
}

}  // namespace

// For "Edit/Shift the Map/Left" the first two titles open pop-ups and the third is triggered.
// Since "/" separates titles, an entry with a slash in its own title can't be reached.
std::string chooseMenuEntry(editor::AppFrame& frame, const std::string& path) {
    QMenuBar* bar = frame.getMenuBar();
    if (!bar) return "the window has no menu bar";
    const QStringList titles = QString::fromStdString(path).split(QLatin1Char('/'));
    QList<QAction*> entries = bar->actions();
    std::vector<QMenu*> opened;
    auto closeAll = [&opened] {
        // Closes the innermost pop-up first. Each exit after a pop-up was opened goes through
        // here, so every aboutToShow gets its aboutToHide.
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) Q_EMIT (*it)->aboutToHide();
    };
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QAction* entry = findEntry(entries, titles[i]);
        if (!entry) {
            closeAll();
            return "no menu entry " + path;
        }
        if (QMenu* menu = entry->menu()) {
            // Opening a pop-up gives its entries their state (and may take some away).
            Q_EMIT menu->aboutToShow();
            opened.push_back(menu);
            // Read only after aboutToShow, because handlers may have changed the list.
            entries = menu->actions();
            if (i + 1 == titles.size()) {
                closeAll();
                return "menu entry " + path + " is a pop-up";
            }
            continue;
        }
        if (i + 1 != titles.size()) {
            closeAll();
            return "no menu entry " + path;
        }
        if (!entry->isEnabled()) {
            closeAll();
            return "menu entry " + path + " is greyed";
        }
        // The pop-ups are closed before the action runs. The action may run long or change the
        // menus, and nothing here touches them afterwards.
        closeAll();
        entry->trigger();
        return {};
    }
    return "no menu entry " + path;
}

bool typeIntoFrame(editor::AppFrame& frame, const std::string& chord) {
    QWidget* window = frame.getHWND();
    if (!window) return false;
    if (!window->isVisible()) window->show();
    window->activateWindow();
    // Lets the activation take effect before the focus is read. If no widget has the focus, or it
    // lies in another window, the keys go to the window itself.
    QApplication::processEvents();
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window) target = window;
    return pressChord(target, chord, true);
}

namespace {

// Counts the moves and resizes of every widget of a window: each layout of the window places its
// parts again.
class PlacementCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // A widget that is both moved and resized counts twice. Returning false lets the event go
        // on to its widget.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) ++count;
        return false;
    }
};

}  // namespace

int idleLayouts(editor::AppFrame& frame, int passes) {
    QWidget* window = frame.getHWND();
    if (!window) return 0;
    if (!window->isVisible()) window->show();
    // What showing the window itself causes is not idling.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    PlacementCounter counter;
    window->installEventFilter(&counter);
    // Covers the widgets that exist now, at every depth; ones created during the passes are not
    // watched. Qt drops the filters when the counter is destroyed.
    for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(&counter);
    // Stops early if the frame loses its window during a pass.
    for (int i = 0; i < passes && frame.getHWND(); ++i) QApplication::processEvents();
    return counter.count;
}

}  // namespace dkit
