// The main window's project data commands with their modal dialogs driven from a timer: the
// map view's refresh after the system settings, the export's question to editors holding
// unsaved edits, and the string table manager's reload after OK.
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "editor/frame/create_project_dialog.h"
#include "editor/frame/export_project_dialog.h"
#include "editor/frame/string_table_dialog.h"
#include "editor/frame/system_dialog.h"
#include "foundation/string_table.h"
#include "frame_fixture.h"
#include "toolkit/window_registry.h"

namespace project_commands_test {
namespace {

using namespace frame_fixture;
using toolkit::Dialog;

class ProjectCommands : public FrameTest {
protected:
    // Runs step on the modal dialog of type D that the next command opens, then presses OK.
    template <class D>
    static void okOnModal(std::function<void(D&)> step) {
        QTimer::singleShot(0, [step] {
            QWidget* shown = QApplication::activeModalWidget();
            auto* dialog = dynamic_cast<D*>(toolkit::findObject(shown));
            if (!dialog) {
                ADD_FAILURE() << "the expected dialog is not open";
                if (shown) shown->close();
                return;
            }
            step(*dialog);
            dialog->onCommand(nullptr, Dialog::OkId, 0);
        });
    }
};

TEST_F(ProjectCommands, SystemSettingsRefreshTheMapViewOnlyWhenTheVisibleDistanceChanged) {
    open();
    for (const int change : {0, 1, 0}) {
        const int before = RecordingMapEditor::refreshes;
        okOnModal<SystemDialog>([change](SystemDialog& dialog) {
            toolkit::UpDownTextField& field = dialog.getVisibleDistanceField();
            field.setValue(field.getValue() + change);
        });
        command(CmdOpenSystemDialog);
        EXPECT_EQ(RecordingMapEditor::refreshes - before, change) << change;
    }
}

TEST_F(ProjectCommands, ExportAsksEditorsWithUnsavedEditsFirst) {
    open();
    const fs::path out = project.parent_path() / ("export-out-" + std::to_string(::getpid()));
    fs::create_directories(out);
    int saves = 0;
    bool saveWorks = false;
    const int id = editorExtensions().registerUnsavedEditor({[] { return true; }, [&](std::string* error) {
                                                                 ++saves;
                                                                 if (!saveWorks) *error = "the disk is full";
                                                                 return saveWorks;
                                                             }});
    struct Case {
        bool answer;
        int saves;
        const char* lastMessage;  // null: the question was the last call
    };
    const Case cases[] = {{false, 0, nullptr}, {true, 1, "the disk is full"}};
    for (const Case& c : cases) {
        saves = 0;
        notifier->takeCalls();
        notifier->queueAnswer(c.answer);
        okOnModal<ExportProjectDialog>([&](ExportProjectDialog& dialog) { dialog.getPathField().setText(out.string()); });
        command(CmdExportProject);
        const auto calls = notifier->takeCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(calls.back().text, c.lastMessage ? c.lastMessage : "Open windows hold unsaved edits. Save them and export?");
        EXPECT_FALSE(fs::exists(out / "Data")) << "nothing exported";
    }
    editorExtensions().unregisterUnsavedEditor(id);
    fs::remove_all(out);
}

// Export into a folder that is not empty asks first, default No, and No exports nothing (the
// dialog stays open until Cancel); a folder holding a project is named as one, its lists kept.
TEST_F(ProjectCommands, ExportAsksBeforeAFolderThatIsNotEmptyOrHoldsAProject) {
    open();
    const fs::path out = project.parent_path() / ("export-full-" + std::to_string(::getpid()));
    std::ofstream(paths.program / "Game.ini") << "[Game]\r\n";  // the kit's settings the export packs
    struct Case {
        const char* file;
        const char* question;
    };
    const Case cases[] = {
        {"keep.txt", "The folder [directory] is not empty. Export into it? Its files of the same names are replaced."},
        {"Data/Items.xml",
         "The folder [directory] holds a project. Its lists, pictures and game are replaced by this export. "
         "Replace that project?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(out);
        fs::create_directories((out / c.file).parent_path());
        std::ofstream(out / c.file) << "its own";
        std::string question = c.question;
        question.replace(question.find("[directory]"), 11, out.string());
        for (const bool answer : {false, true}) {
            notifier->takeCalls();
            notifier->queueAnswer(answer);  // the last question, to open the folder, answers its default No
            // Export is pressed; a dialog still open after it (No) is cancelled.
            QTimer::singleShot(0, [&] {
                QWidget* shown = QApplication::activeModalWidget();
                auto* dialog = dynamic_cast<ExportProjectDialog*>(toolkit::findObject(shown));
                ASSERT_NE(dialog, nullptr);
                dialog->getPathField().setText(out.string());
                dialog->onCommand(nullptr, Dialog::OkId, 0);
                if (dialog->getHWND()) dialog->onCommand(nullptr, Dialog::CancelId, 0);
            });
            command(CmdExportProject);
            const auto calls = notifier->takeCalls();
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front().text, question);
            EXPECT_EQ(fs::exists(out / "Data/GameData.gamedata"), answer);
            if (!answer) EXPECT_EQ(fs::file_size(out / c.file), 7u) << "kept as it was";
        }
    }
    fs::remove_all(out);
    fs::remove(paths.program / "Game.ini");
}

TEST_F(ProjectCommands, StringTableManagerOkRebuildsTheEditorsStrings) {
    const fs::path file = project / "Data/StringTable2.xml";
    const fs::path kept = project / "StringTable2.kept";
    fs::copy_file(file, kept, fs::copy_options::overwrite_existing);
    open();
    okOnModal<StringTableDialog>([](StringTableDialog& dialog) {
        EXPECT_EQ(dialog.getFilePath(), project / "Data/StringTable2.xml");
        dialog.getTable().clearSelection();
        dialog.getNameField().setText("Probe Key");
        dialog.getValueField().setText("Probe Text");
        dialog.insertRow();
    });
    command(CmdOpenStringTableManager, 1);
    EXPECT_EQ(StringTable::getNarrow("Probe Key"), "Probe Text");
    EXPECT_EQ(StringTable::getNarrow("From"), "Data2") << "the file's own rows are kept";
    fs::rename(kept, file);
}

// Create a Project: OK makes the project; opening it closes this window as Exit does (asking
// about the edits), and only a close that happens names the new project to start on.
TEST_F(ProjectCommands, ANewProjectOpensOnceThisOneHasClosed) {
    using platform::Answer;
    const fs::path parent = project.parent_path() / ("created-" + std::to_string(::getpid()));
    fs::create_directories(parent);
    struct Case {
        const char* name;
        bool open;           // the answer to "Open the new project now?"
        Answer close;        // the answer to "Save all edits and exit?"
        bool opens;
    };
    const Case cases[] = {{"Later", false, Answer::No, false}, {"Cancelled", true, Answer::Cancel, false},
                          {"Opened", true, Answer::No, true}};
    for (const Case& c : cases) {
        if (frame && frame->getHWND()) frame->destroy();
        frame.reset();
        open();
        notifier->takeCalls();
        notifier->queueAnswer(c.open);
        if (c.open) notifier->queueChoice(c.close);
        okOnModal<CreateProjectDialog>([&](CreateProjectDialog& dialog) {
            dialog.getNameField().setText(c.name);
            dialog.getPathField().setText(parent.string());
        });
        command(CmdCreate);
        QApplication::processEvents();
        EXPECT_TRUE(fs::is_directory(parent / c.name / "Data")) << c.name;
        const auto calls = notifier->takeCalls();
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls.front().text, (parent / c.name).string() + "\n\nOpen the new project now? This project is closed first.");
        EXPECT_EQ(calls.size(), c.open ? 2u : 1u) << c.name;
        EXPECT_EQ(frame->getProjectToOpen(), c.opens ? parent / c.name : fs::path()) << c.name;
        EXPECT_EQ(frame->getHWND() == nullptr, c.opens) << c.name;
    }
    fs::remove_all(parent);
}

}  // namespace
}  // namespace project_commands_test
