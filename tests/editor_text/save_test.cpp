// Saving: the dialog's starting filter and encoding, paths kept whole, refusals told to the
// user, the loss warning, and the real dialog saving under a new name.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "editor/text/save_text_as_dialog.h"
#include "editor_fixture.h"
#include "platform/notifier.h"
#include "text/text_encoding.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

// Takes the place of the platform notifier during a test: each message's text is kept in order,
// its title and icon are dropped, and no window waits for a user.
class MessageNotifier : public platform::Notifier {
public:
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        messages.push_back(text);
    }
    // Echoes the answer the caller passed in, so a question never blocks a test and is not counted
    // in messages.
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override {
        return answer;
    }
    bool openWithDesktop(const std::string&) override { return false; }
    std::vector<std::string> messages;
};

// Each test gets a folder named after the process id, so test programs running side by side don't
// share files. Tests in one process reuse the name, which is why TearDown deletes the folder.
class SaveTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        folder = fs::temp_directory_path() / ("editor_text_save_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        notifier = std::make_shared<MessageNotifier>();
        // The notifier is shared by the whole process. The one it replaces is kept so that
        // TearDown can put it back for later tests.
        previous = platform::setNotifier(notifier);
    }
    void TearDown() override {
        platform::setNotifier(previous);
        fs::remove_all(folder);
        EditorTest::TearDown();
    }
    // Answers in place of the save dialog, ignoring the suggested path and encoding. The lambda
    // holds copies because it runs later, when the editor saves, and it stays set until another
    // chooser replaces it.
    void choose(fs::path path, int encoding) {
        editor->setSavePathChooser([path, encoding](const std::u16string&, int) {
            return std::optional<editor::SaveChoice>(editor::SaveChoice{path.u16string(), encoding});
        });
    }
    fs::path folder;
    std::shared_ptr<MessageNotifier> notifier;
    std::shared_ptr<platform::Notifier> previous;
};

TEST(SaveTextAsDialog, StartingFilterAndEncoding) {
    struct Row {
        std::u16string path;
        int filter;
    } rows[] = {{u"a.txt", 1}, {u"a", 1}, {u"a.", 1}, {u"a.html", 2}, {u"a.htm", 2}, {u"a.HTML", 3}, {u"a.cpp", 3}};
    // The extension is matched by case: "a.html" gives 2 but "a.HTML" gives 3. No extension, or a
    // bare dot, counts as text.
    for (const Row& row : rows) EXPECT_EQ(editor::SaveTextAsDialog::filterIndexFor(row.path), row.filter);
    // Codes outside 0 to 6 start on entry 3, the one that saves as UTF-8 in the real dialog test
    // below.
    for (int code : {7, 8, 9, -1}) EXPECT_EQ(editor::SaveTextAsDialog::initialSelection(code), 3) << code;
    for (int code = 0; code <= 6; ++code) EXPECT_EQ(editor::SaveTextAsDialog::initialSelection(code), code);
    const toolkit::FileDialogData request = editor::SaveTextAsDialog::makeRequest(nullptr, u"/x/notes.html");
    EXPECT_EQ(request.flags, toolkit::OFN_OVERWRITEPROMPT);
    EXPECT_EQ(request.filterIndex, 2);
    EXPECT_EQ(request.defaultExtension, "txt");
    EXPECT_EQ(request.fileName, "notes.html");
}

TEST_F(SaveTest, PathsStayWhole) {
    setText(u"text");
    const fs::path korean = folder / u8"한글";
    fs::create_directories(korean);
    const fs::path first = korean / "a.txt";
    // The name alone is 204 characters, so a path cut at 200 would fail the checks below.
    const fs::path longPath = folder / (std::string(200, 'n') + ".txt");
    ASSERT_GT(longPath.string().size(), 200u);
    for (const fs::path& path : {first, longPath}) {
        choose(path, 3);
        EXPECT_TRUE(editor->saveAs()) << path;
        EXPECT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(editor->getDocument().getFileName(), path.u16string());
    }
}

TEST_F(SaveTest, RefusalsAreTold) {
    setText(u"data");
    editor->setEncoding(TextEncoding::Binary);
    editor->getDocument().setFileName((folder / "b.bin").u16string());
    editor->forwardCommand(editor::CMD_SAVE, 0);
    ASSERT_EQ(notifier->messages.size(), 1u);
    EXPECT_NE(notifier->messages[0].find("Save As"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "b.bin"));
    // A cancelled dialog is silent.
    editor->setEncoding(TextEncoding::Utf8);
    editor->getDocument().setFileName(u"Untitled.txt");
    editor->setSavePathChooser([](const std::u16string&, int) { return std::optional<editor::SaveChoice>(); });
    editor->forwardCommand(editor::CMD_SAVE, 0);
    // Still the single message from the binary refusal above; the empty choice added none.
    EXPECT_EQ(notifier->messages.size(), 1u);
}

TEST_F(SaveTest, LossWarningAndSelection) {
    // The second character lies outside the 16-bit range and takes two UTF-16 units. Encoding 5
    // can't hold it, so the save stops before a file exists and the document keeps its encoding.
    setText(u"a\U00020BB7");
    choose(folder / "o.txt", 5);
    EXPECT_FALSE(editor->saveAs());
    EXPECT_FALSE(fs::exists(folder / "o.txt"));
    ASSERT_EQ(notifier->messages.size(), 1u);
    EXPECT_EQ(notifier->messages[0], editor::saveWarningText(text(), 1));
    EXPECT_NE(notifier->messages[0].find("Plese save the file in Unicode format."), std::string::npos);
    EXPECT_EQ(editor->getEncoding(), TextEncoding::Unicode);
    // Selects only the "a", which encoding 5 can hold. Saving a selection changes neither the
    // document's encoding nor its name.
    editor->setSelection(0, 1);
    choose(folder / "s.txt", 5);
    EXPECT_TRUE(editor->saveSelectionAs(editor->getSelectedText()));
    std::ifstream saved(folder / "s.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "a");
    EXPECT_EQ(editor->getEncoding(), TextEncoding::Unicode);
    EXPECT_EQ(editor->getDocument().getFileName(), u"Untitled.txt");
}

TEST_F(SaveTest, RealDialogSavesUnderANewName) {
    setText(u"new file");
    const fs::path target = folder / "fresh.txt";
    // Queued before saveAs, which blocks in the dialog; the dialog's own event loop then runs
    // this.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible()) dialog = found;
            }
        }
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("encodingList"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 7);
        EXPECT_EQ(list->currentText(), QStringLiteral("Unicode"));
        list->setCurrentIndex(3);
        dialog->selectFile(QString::fromStdString(target.string()));
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(editor->saveAs());
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(editor->getEncoding(), TextEncoding::Utf8);
}

}  // namespace
}  // namespace editor_test
