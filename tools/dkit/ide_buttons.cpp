#include "ide_buttons.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "editor/text/ide.h"
#include "toolkit_command.h"

namespace dkit {

namespace {

int commandOf(const std::string& button) {
    if (button == "run") return editor::IDE::CMD_RUN;
    if (button == "stop") return editor::IDE::CMD_STOP;
    if (button == "menu") return editor::IDE::CMD_MENU;
    return 0;
}

// A click on the button's widget: pressed and released over it.
void clickAction(QToolBar& bar, QAction& action) {
    if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(&action))) button->click();
    else action.trigger();
}

}  // namespace

bool isIdeButton(const std::string& button) { return commandOf(button) != 0; }

std::vector<std::string> pressIdeButton(editor::IDE& ide, const std::string& button) {
    std::vector<std::string> lines;
    const int command = commandOf(button);
    if (!command) return lines;
    toolkit::ToolBar& tools = ide.getToolWindow().getToolBar();
    QAction* action = tools.getAction(command);
    auto* bar = qobject_cast<QToolBar*>(tools.getHWND());
    if (!action || !bar || !action->isVisible()) return {"button " + button + " hidden"};
    if (!action->isEnabled()) return {"button " + button + " disabled"};
    // The pop-up a button opens runs its own loop: its entries are read there, then it closes.
    QTimer popupReader;
    popupReader.setInterval(5);
    QObject::connect(&popupReader, &QTimer::timeout, [&lines, &popupReader] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        popupReader.stop();
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator()) lines.push_back("popup " + escapeActionText(entry->text().toStdU16String()));
        menu->close();
    });
    popupReader.start();
    clickAction(*bar, *action);
    // The tool window passes the button's command on as a posted message: the command (and a
    // pop-up it opens) runs in the event loop, while the reader still watches.
    QApplication::processEvents();
    popupReader.stop();
    if (command == editor::IDE::CMD_RUN) {
        // The build runs on a build thread and hands its result to the main loop.
        const QDeadlineTimer limit(60000);
        while (ide.isBuilding() && !limit.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (ide.isBuilding()) lines.push_back("build still running");
        lines.push_back("output " + escapeActionText(ide.getResultArea().getDocumentText()));
    }
    return lines;
}

}  // namespace dkit
