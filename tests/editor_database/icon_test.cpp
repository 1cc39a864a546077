// The icon sheet, the icon button and the "Select Icon" dialog over a sheet drawn here.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/database/game_icon_pane.h"
#include "media/picture_io.h"
#include "toolkit/button.h"
#include "toolkit/dialog_host.h"
#include "toolkit/window_registry.h"

namespace icon_test {
namespace {

namespace fs = std::filesystem;
using editor::GameIconPane;
using editor::IconChoiceDialog;
using editor::SystemIconManager;

// A colour that tells icons apart by number: the factors are odd, so the first 256 icons all
// differ. Icon 17 gives red 629 % 256 = 117 and green 1547 % 256 = 11.
QRgb iconColor(int n) { return qRgb((n * 37) % 256, (n * 91) % 256, 200); }

struct IconTest : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("editor-icons-" + std::to_string(::getpid()));
    // Recorded when the fixture is built, before useSheet() changes the current folder, so that
    // TearDown can go back.
    fs::path start = fs::current_path();

    // Draws a sheet of sixteen columns, saves it and makes it the project's icon sheet. 384 by 96
    // gives icons of 24 pixels in four rows, 64 in all. A test may call it again to swap the
    // sheet.
    void useSheet(int width, int height, const char* format = "PNG") {
        fs::create_directories(folder / "Graphics/System");
        QImage sheet(width, height, QImage::Format_RGB32);
        // Becomes 0 for a sheet narrower than 16 pixels; the check in the loop then avoids a
        // division by zero.
        const int size = width / 16;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) sheet.setPixel(x, y, iconColor(size ? (y / size) * 16 + x / size : 0));
        }
        // The format is passed explicitly so that the ".png" ending does not decide it; "BMP"
        // really writes BMP data under that name.
        ASSERT_TRUE(sheet.save(QString::fromStdString((folder / "Graphics/System/icons.png").string()), format));
        fs::current_path(folder);
        picture_io::setProjectFolder(folder);
        // The manager is shared and keeps its sheet, so it has to be reset after the new file is
        // in place.
        SystemIconManager::reset();
    }
    void TearDown() override {
        // Leaves the scratch folder before it is deleted, as it is still the current one.
        fs::current_path(start);
        picture_io::setProjectFolder(start);
        SystemIconManager::reset();
        fs::remove_all(folder);
    }
};

TEST_F(IconTest, SheetSizes) {
    useSheet(384, 96);
    EXPECT_EQ(SystemIconManager::getInstance().getIconSize(), 24);
    QWidget parent;
    GameIconPane pane;
    ASSERT_TRUE(pane.create(&parent));
    pane.setBounds(0, 0, 36, 36);
    pane.setIcon(17);
    parent.show();
    // Icon 17: column 1, row 1 of the sheet, stretched into the button.
    EXPECT_EQ(pane.getButton().getHWND()->grab().toImage().pixel(18, 18) & 0xFFFFFF, iconColor(17) & 0xFFFFFF);
    EXPECT_EQ(pane.getButton().getToolTipText(), "17");
    pane.setIcon(-1);
    EXPECT_EQ(pane.getButton().getToolTipText(), "No icon");

    // 60 pixels do not split into sixteen equal columns: 60 / 16 is 3 with 12 left over.
    useSheet(60, 32);
    EXPECT_FALSE(SystemIconManager::getInstance().isDrawable(0));
    useSheet(384, 96, "BMP");  // not a PNG, whatever its name
    EXPECT_EQ(SystemIconManager::getInstance().getIconSize(), 0);
}

// Clicks the button of the dialog that the pane's click opens, once it shows.
void answerDialog(const std::string& button, std::string* title, int pick = -1) {
    // Has to be queued before the click that opens the dialog, because that click returns only
    // once the dialog is closed. The arguments are copied since this function has long returned
    // when the timer fires; the string behind the title pointer must outlive the dialog.
    QTimer::singleShot(0, [=] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* host = dynamic_cast<toolkit::DialogHost*>(top);
            if (!host || !host->isVisible()) continue;
            auto* dialog = dynamic_cast<IconChoiceDialog*>(toolkit::findObject(host));
            if (!dialog) continue;
            // The tile comes before the title is read, since the title shows the chosen number.
            if (pick >= 0) dialog->tileSelected(pick);
            if (title) *title = host->windowTitle().toStdString();
            toolkit::Button& target = button == "OK"       ? dialog->getOkButton()
                                      : button == "Cancel" ? dialog->getCancelButton()
                                                           : dialog->getApplyButton();
            QTest::mouseClick(target.getHWND(), Qt::LeftButton);
            return;
        }
    });
}

TEST_F(IconTest, ChoosingAnIcon) {
    useSheet(384, 96);
    QWidget parent;
    GameIconPane pane;
    ASSERT_TRUE(pane.create(&parent));
    pane.setBounds(0, 0, 36, 36);
    parent.show();
    // Notes the icon number that each change event carries as its id.
    struct Recorder : toolkit::ChangeListener {
        std::vector<int> icons;
        void stateChanged(toolkit::ChangeEvent event) override { icons.push_back(event.getId()); }
    } recorder;
    pane.addChangeListener(&recorder);
    pane.setIcon(-1);
    EXPECT_TRUE(recorder.icons.empty());

    std::string title;
    answerDialog("OK", &title);
    QTest::mouseClick(pane.getButton().getHWND(), Qt::LeftButton);
    EXPECT_EQ(pane.getIcon(), 0);  // opened without an icon: OK gives icon 0
    EXPECT_EQ(title, "Select Icon: Graphics/System/icons.png");

    answerDialog("OK", &title, 17);
    QTest::mouseClick(pane.getButton().getHWND(), Qt::LeftButton);
    EXPECT_EQ(pane.getIcon(), 17);
    EXPECT_EQ(title, "Select Icon (17): Graphics/System/icons.png");

    // Apply takes the icon away here: 17 becomes -1.
    answerDialog("Apply", nullptr);
    QTest::mouseClick(pane.getButton().getHWND(), Qt::LeftButton);
    EXPECT_EQ(pane.getIcon(), -1);
    // Tile 5 is selected first, to show that Cancel drops the choice.
    answerDialog("Cancel", nullptr, 5);
    QTest::mouseClick(pane.getButton().getHWND(), Qt::LeftButton);
    EXPECT_EQ(pane.getIcon(), -1);
    // One event for each of the three accepted changes, and none for Cancel or for setIcon()
    // called from code.
    EXPECT_EQ(recorder.icons, (std::vector<int>{0, 17, -1}));
}

}  // namespace
}  // namespace icon_test
