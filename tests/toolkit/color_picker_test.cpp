/*
 * Drives a colour picker through the real modal colour dialog and checks the colours it reports,
 * the custom colours it keeps and the picture it draws. A click on the picker blocks until the
 * dialog closes, so the action for the dialog has to be queued with onDialog before the click. The
 * checks after the click then see the finished result.
 */
#include <QColorDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "toolkit/color_picker.h"
#include "toolkit_test_support.h"

namespace color_picker_test {
namespace {

using namespace toolkit_test;

class ColorLog : public ChangeListener {
public:
    // The event's id carries the colour itself, so the log is the sequence of reported colours.
    void stateChanged(ChangeEvent event) override { colors.push_back(static_cast<COLORREF>(event.getId())); }
    std::vector<COLORREF> colors;
};

// Runs the action on the colour dialog once it is shown.
void onDialog(std::function<void(QColorDialog&)> action) {
    // The action is copied into the timer because onDialog returns before it runs. The timer fires
    // once events are processed, which the modal dialog does while the click is still waiting, and
    // it looks for the dialog for about two seconds, 200 tries of 10 ms.
    QTimer::singleShot(0, [action] {
        QColorDialog* dialog = nullptr;
        for (int tries = 0; tries < 200 && !dialog; ++tries) {
            dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog) QTest::qWait(10);
        }
        ASSERT_NE(dialog, nullptr);
        action(*dialog);
    });
}

struct PickerScene {
    explicit PickerScene(const std::string& caption = "Colour", const std::string& text = "Colour")
        : picker(caption) {
        EXPECT_TRUE(parent.createWindow());
        picker.setColor(0x123456);
        EXPECT_TRUE(picker.create(parent.getHWND(), text, 10, 10, 120, 24));
        // Added after setColor and create, so the log starts empty and holds only what the dialog
        // causes.
        picker.addChangeListener(&log);
        showActive(parent.getHWND());
    }
    void click() { QTest::mouseClick(picker.getHWND(), Qt::LeftButton, {}, QPoint(20, 12)); }
    RecordingWindow parent;
    ColorPicker picker;
    ColorLog log;
};

TEST(ColorPicker, LiveColoursThenCancelOrOk) {
    // The three live colours are followed by one closing report: the starting colour 0x123456
    // after a cancel, or the last choice, green, a second time after OK.
    struct Case {
        bool accept;
        COLORREF last;
    } cases[] = {{false, 0x123456}, {true, 0x00FF00}};
    for (const Case& c : cases) {
        PickerScene s;
        onDialog([&](QColorDialog& dialog) {
            EXPECT_EQ(dialog.currentColor(), QColor(0x56, 0x34, 0x12));
            EXPECT_FALSE(dialog.testOption(QColorDialog::ShowAlphaChannel));
            dialog.setCurrentColor(QColor(255, 0, 0));
            dialog.setCurrentColor(QColor(0, 0, 255));
            dialog.setCurrentColor(QColor(0, 255, 0));
            EXPECT_EQ(s.picker.getColor(), 0x00FF00u);  // followed live
            if (c.accept) dialog.accept(); else dialog.reject();
        });
        s.click();
        EXPECT_EQ(s.log.colors, (std::vector<COLORREF>{0x0000FF, 0xFF0000, 0x00FF00, c.last}));
        EXPECT_EQ(s.picker.getColor(), c.last);
    }
}

TEST(ColorPicker, CustomColoursStayWithTheirPicker) {
    // QColorDialog has one set of custom colours for the whole program, so a picker must put its
    // own set in before the dialog opens and take it back afterwards, even after a cancel. The
    // second picker therefore still shows white where the first one stored red.
    PickerScene first;
    EXPECT_EQ(first.picker.getCustomColors()[0], 0xFFFFFFu);
    onDialog([](QColorDialog& dialog) {
        EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
        QColorDialog::setCustomColor(0, QColor(255, 0, 0));
        dialog.reject();
    });
    first.click();
    EXPECT_EQ(first.picker.getCustomColors()[0], 0x0000FFu);

    onDialog([](QColorDialog& dialog) {
        EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
        dialog.reject();
    });
    first.click();

    PickerScene second;
    onDialog([](QColorDialog& dialog) {
        EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
        dialog.reject();
    });
    second.click();
    EXPECT_EQ(second.picker.getCustomColors()[0], 0xFFFFFFu);
}

TEST(ColorPicker, CaptionSwatchAndFont) {
    PickerScene captioned;
    EXPECT_EQ(captioned.picker.getText(), "Colour");
    PickerScene bare("", "Shown");
    EXPECT_EQ(bare.picker.getText(), "Shown");

    captioned.picker.setFontHeight(-13);
    captioned.picker.setColor(0x0000FF);
    const QImage image = captioned.picker.getHWND()->grab().toImage();
    // The swatch is a square as high as the font, 13, centred in the height of 24: top is 5, and
    // the samples on row 11 run through its middle.
    const int top = (24 - 13) / 2;
    auto rgb = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(rgb(8, top + 6), 0xFF0000u);   // the swatch's inside, red
    EXPECT_EQ(rgb(2, top + 6), 0x000000u);   // its outline at x 2
    EXPECT_EQ(rgb(14, top + 6), 0x000000u);  // and at x 2 + 13 - 1
    EXPECT_NE(rgb(15, top + 6), 0x000000u);
    EXPECT_EQ(captioned.picker.getFont().weight, 400);
}

}  // namespace
}  // namespace color_picker_test
