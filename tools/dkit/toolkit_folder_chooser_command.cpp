// dkit toolkit folder-chooser: the real "Select a Folder" dialog offscreen on a folder, driven
// step by step: what it shows, each folder change, a typed name, then OK or Cancel and the result.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "toolkit/folder_chooser_dialog.h"
#include "toolkit_command.h"

namespace dkit::toolkit_folder_chooser_command {

namespace {

namespace fs = std::filesystem;

constexpr const char* kToolkitFolderChooserName = "toolkit folder-chooser";

// folderChooserCommand fills this from the command line before the dialog exists, and drive()
// reads it by reference while the dialog runs. An empty select or type means that step is left
// out; an empty folder is refused as a usage error.
struct Options {
    std::string folder;
    std::vector<std::string> enter;
    std::string select;
    std::string type;
    bool cancel = false;
    bool noFilter = false;
};

// Prints the drop-down and the OK state after each folder change.
class ReportingChooser : public toolkit::FolderChooserDialog {
public:
    // The base class handles the change first, so the report shows the combo box and the OK button
    // as they stand after it. Changes that come before drive() has printed the opening state are
    // held back by the flag.
    void onFolderChanged() override {
        FolderChooserDialog::onFolderChanged();
        if (reporting) report();
    }
    // Without a folder combo box nothing is printed. A missing OK button counts as disabled.
    void report() {
        auto* combo = static_cast<QComboBox*>(getFolderCombo());
        if (!combo) return;
        const bool enabled = getOkButton() && getOkButton()->isEnabled();
        std::printf("folder-box %s\nok %s\n", combo->currentText().toStdString().c_str(),
                    enabled ? "enabled" : "disabled");
    }
    // Set once the dialog's first state is printed.
    bool reporting = false;
};

// Looks through the first column of the rows directly under the view's root, so just the open
// folder's own entries count. The match is exact and case-sensitive; with no match the returned
// index is invalid, which the caller can test with isValid().
QModelIndex entry(QAbstractItemView& view, const QString& name) {
    const QModelIndex root = view.rootIndex();
    for (int row = 0; row < view.model()->rowCount(root); ++row) {
        const QModelIndex index = view.model()->index(row, 0, root);
        if (index.data().toString() == name) return index;
    }
    return {};
}

// Waits (events running) until the list shows the open folder's entries.
void waitForEntries(QAbstractItemView& view) {
    // An empty folder never gets a row, so the rounds are capped: 400 rounds of at most 5 ms end
    // after about two seconds, or sooner when there are no events to process.
    for (int i = 0; i < 400 && view.model()->rowCount(view.rootIndex()) == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Runs the steps once the dialog is shown and has listed its folder.
void drive(ReportingChooser& chooser, const Options& options) {
    // Nothing happens here yet: the steps run from the event loop after drive() has returned. The
    // lambda holds references to the chooser and the options, so both must outlive the dialog;
    // they are locals of folderChooserCommand, declared ahead of showDialog. The tick count is
    // shared because it has to last from one timeout to the next.
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [&chooser, &options, timer, ticks] {
        auto* dialog = qobject_cast<QFileDialog*>(chooser.getCommonDialog());
        auto* view = qobject_cast<QAbstractItemView*>(chooser.getShellListView());
        // Returning leaves the timer running, so the check is repeated 5 ms later. These rounds do
        // not count as ticks; those count the wait for rows, and the 200th, after about a second,
        // goes on with an empty list.
        if (!dialog || !dialog->isVisible() || !view) return;
        // The file system model fills the list in the background.
        if (view->model()->rowCount(view->rootIndex()) == 0 && ++*ticks < 200) return;
        // The timer must stop before the steps, because waitForEntries runs events and another
        // timeout would start the whole sequence again inside this one. deleteLater puts off the
        // deletion, as the timer is still emitting the signal that called this lambda.
        timer->stop();
        timer->deleteLater();
        std::printf("title %s\naccept %s\nlabel %s\ntypes %s\n", dialog->windowTitle().toStdString().c_str(),
                    static_cast<QPushButton*>(chooser.getOkButton())->text().toStdString().c_str(),
                    dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text().toStdString().c_str(),
                    chooser.getFileTypeCombo()->isHidden() ? "hidden" : "visible");
        chooser.report();
        chooser.reporting = true;
        // The names are looked up in turn, each in the folder that is open by then: "--enter a
        // --enter b" opens a and then looks for b inside it. A name that is not listed is passed
        // over.
        for (const std::string& name : options.enter) {
            waitForEntries(*view);
            const QModelIndex index = entry(*view, QString::fromStdString(name));
            if (index.isValid()) Q_EMIT view->activated(index);  // as a double click
        }
        if (!options.select.empty()) {
            waitForEntries(*view);
            // This changes the selection without sending activated, the signal that enters a
            // folder in the loop above.
            view->selectionModel()->select(entry(*view, QString::fromStdString(options.select)),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        if (!options.type.empty()) {
            auto* combo = static_cast<QComboBox*>(chooser.getFolderCombo());
            // With the old text selected, the typed characters replace it instead of being added
            // to it.
            combo->lineEdit()->selectAll();
            typeKeys(combo->lineEdit(), QString::fromStdString(options.type).toStdU16String());
        }
        if (options.cancel) {
            dialog->reject();
        } else {
            static_cast<QPushButton*>(chooser.getOkButton())->click();
        }
    });
    timer->start(5);
}

int folderChooserCommand(const std::vector<std::string>& args) {
    Options options;
    OptionReader reader;
    reader
        .value("--enter",
               [&options](const std::string& value) {
                   options.enter.push_back(value);
                   return true;
               })
        .text("--select", options.select)
        .text("--type", options.type)
        .flag("--cancel", options.cancel)
        .flag("--no-filter", options.noFilter);
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() > 1) return usageError(kToolkitFolderChooserName);
    if (!words.empty()) options.folder = words[0];
    // Covers both a missing FOLDER and one given as an empty string.
    if (options.folder.empty()) return usageError(kToolkitFolderChooserName);
    std::error_code error;
    if (!fs::is_directory(options.folder, error)) return fail(options.folder + " is not a folder");
    // Normalising works on the text alone: run from /work, "a/../b" becomes /work/b, and symbolic
    // links are not resolved.
    const std::string folder = fs::absolute(options.folder, error).lexically_normal().string();
    // Declared before the chooser, so it is destroyed after it and the widgets never outlive the
    // application object.
    auto application = startToolkitApplication();
    ReportingChooser chooser;
    // With --no-filter no steps are set up, so --enter, --select, --type and --cancel have no
    // effect in that mode.
    if (!options.noFilter) drive(chooser, options);
    if (chooser.showDialog(nullptr, options.noFilter ? "" : "All Files", folder)) {
        std::printf("result %s\n", chooser.getSelectedFolder().c_str());
    } else {
        std::printf("cancelled\n");
    }
    return 0;
}

const Registration toolkitFolderChooserRegistration({kToolkitFolderChooserName,
                                 "toolkit folder-chooser FOLDER [--enter NAME]... [--select NAME] [--type PATH] [--cancel] "
                                 "[--no-filter]",
                                 "Runs the \"Select a Folder\" dialog offscreen on FOLDER. Once shown it prints\n"
                                 "\"title TEXT\", \"accept TEXT\", \"label TEXT\" and \"types hidden|visible\"; after\n"
                                 "each folder change \"folder-box TEXT\" and \"ok enabled|disabled\". Then it enters\n"
                                 "the named subfolders in turn, selects NAME in the list without entering it, types\n"
                                 "PATH into the folder name box and presses OK (or Cancel): \"result PATH\"\n"
                                 "(absolute) or \"cancelled\". --no-filter\n"
                                 "asks without a filter: \"cancelled\", nothing shown. Exit 1 when FOLDER is not a\n"
                                 "folder, 2 for bad arguments.",
                                 folderChooserCommand});

}  // namespace

}  // namespace dkit::toolkit_folder_chooser_command
