// Placing a warp event through the warp dialog on the real floor editor: the marker starts on
// the clicked cell (or on the destination of the event's script), a click on the overview
// pane sets both fields, OK writes "warp(X, Y);", Cancel changes nothing; and the listener
// hears of it either way.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "editor/map/myr_ded_ozozor.h"
#include "editor/map/myr_map_2d_pane.h"
#include "editor/map/warp_map_dialog.h"
#include "editor_map/floor_editor_project.h"
#include "toolkit/messages.h"
#include "toolkit/resource_manager.h"

namespace {

constexpr int kWarpKind = 2;  // the fixture's warp kind

class CountingListener : public editor::DedOzozorListener {
public:
    bool keyTyped(int) override { return false; }
    void tileChosen(int) override {}
    void eventListChanged() override { ++changes; }
    void statusChanged() override {}
    int changes = 0;
};

// An editor whose working copy is written and then cut to two bytes: the write answers true,
// but the copy does not read.
class CutCopyEditor : public editor::MyrDedOzozor {
public:
    using MyrDedOzozor::MyrDedOzozor;
    bool saveMapToTemp(std::string* error) override {
        if (!MyrDedOzozor::saveMapToTemp(error)) return false;
        std::filesystem::resize_file(getTempMapPath(), 2);
        return true;
    }
};

class WarpDialog : public FloorEditorTest {
protected:
    template <class Editor = editor::MyrDedOzozor>
    void open(const std::string& name) {
        parent.resize(900, 500);
        pane = std::make_unique<Editor>(tempFolder);
        pane->setMapFolder(mapFolder());
        pane->setListener(&listener);
        ASSERT_TRUE(pane->create(&parent));
        pane->setBounds(0, 0, 880, 480);
        parent.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(pane->openMap(name));
        pane->onCommand(12, 0);
        pane->setCurrentTile(kWarpKind);
    }
    // Runs the dialog; `drive` runs inside once it shows, then OK (or Cancel).
    bool run(editor::WarpMapDialog& dialog, bool accept, std::function<void()> drive) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&dialog, timer, drive, accept] {
            if (!dialog.getHWND() || !dialog.getHWND()->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            drive();
            toolkit::Button& button = accept ? dialog.getOkButton() : dialog.getCancelButton();
            QTest::mouseClick(button.getHWND(), Qt::LeftButton, {}, QPoint(10, 10));
        });
        timer->start(1);
        return toolkit::Dialog::showModal(&parent, dialog);
    }
    void TearDown() override {
        pane.reset();
        FloorEditorTest::TearDown();
    }

    QWidget parent;
    CountingListener listener;
    std::unique_ptr<editor::MyrDedOzozor> pane;
};

TEST_F(WarpDialog, AClickOnThePaneSetsTheFieldsAndOkWritesTheScript) {
    open("B1");
    editor::WarpMapDialog dialog(*pane, 4, 4, 0, 0);
    std::vector<int> seen;
    int paneWidth = 0;
    ASSERT_TRUE(run(dialog, true, [&] {
        seen = {dialog.getPane().getMarkerColumn(), dialog.getPane().getMarkerRow(), dialog.getXField().getIntValue(),
                dialog.getYField().getIntValue()};
        paneWidth = dialog.getPane().getWidth();
        QWidget* target = dialog.getPane().getHWND();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(3 * 16 + 8, 12 * 16 + 8));
        QCoreApplication::processEvents();
        seen.insert(seen.end(), {dialog.getPane().getMarkerColumn(), dialog.getPane().getMarkerRow(),
                                 dialog.getXField().getIntValue(), dialog.getYField().getIntValue()});
    }));
    EXPECT_EQ(seen, (std::vector<int>{4, 4, 4, 4, 3, 12, 3, 12}));
    EXPECT_EQ(dialog.getScript(), u"warp(3, 12);");
    // 20 x 20 cells fit; a larger floor shows 25 and scrolls.
    EXPECT_EQ(paneWidth, 20 * 16 + toolkit::getVerticalScrollBarWidth());
    EXPECT_EQ(editor::WarpMapDialog::paneWidth(100), 25 * 16 + toolkit::getVerticalScrollBarWidth());
}

TEST_F(WarpDialog, CancelLeavesTheScriptEmpty) {
    open("B1");
    editor::WarpMapDialog dialog(*pane, 4, 4, 0, 0);
    EXPECT_FALSE(run(dialog, false, [] {}));
    EXPECT_TRUE(dialog.getScript().empty());
}

// With margins a press marks the cell under it, offset by the margins, also while the marker is
// hidden; a press in the margins marks nothing.
TEST_F(WarpDialog, ThePaneMarksTheCellUnderAPressInsideTheMargins) {
    open("B1");
    editor::MyrMap2DPane overview(*pane, 0, 0);
    ASSERT_TRUE(overview.isLoaded());
    overview.setMargins(20, 20);
    overview.setMarkerVisible(false);
    overview.setMarkerPosition(7, 7);
    const struct { int x, y, column, row; } presses[] = {
        {20 + 3 * 16 + 8, 20 + 2 * 16 + 8, 3, 2}, {10, 60, 3, 2}, {60, 10, 3, 2}, {20, 20, 0, 0}};
    for (const auto& p : presses) {
        overview.onMouseButton(toolkit::WM_LBUTTONDOWN, p.x, p.y, toolkit::MK_LBUTTON);
        EXPECT_EQ(overview.getMarkerColumn(), p.column) << p.x << "," << p.y;
        EXPECT_EQ(overview.getMarkerRow(), p.row) << p.x << "," << p.y;
    }
    EXPECT_FALSE(overview.isMarkerVisible());
}

// A working copy that does not read: the pane keeps an empty floor, the dialog shows the
// loader's message and offers Cancel only.
TEST_F(WarpDialog, AnUnreadableCopyOffersCancelOnly) {
    open<CutCopyEditor>("B1");
    editor::WarpMapDialog dialog(*pane, 4, 4, 0, 0);
    std::vector<bool> enabled;
    bool stillOpen = false;
    EXPECT_FALSE(run(dialog, false, [&] {
        enabled = {dialog.getOkButton().isEnabled(), dialog.getXField().isEnabled(), dialog.getYField().isEnabled(),
                   dialog.getCancelButton().isEnabled()};
        QTest::mouseClick(dialog.getOkButton().getHWND(), Qt::LeftButton, {}, QPoint(10, 10));
        stillOpen = dialog.getHWND()->isVisible();
    }));
    EXPECT_FALSE(dialog.getPane().isLoaded());
    EXPECT_EQ(dialog.getPane().getLoadError().rfind("Couldn't open", 0), 0u) << dialog.getPane().getLoadError();
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(dialog.getScript().empty());
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_EQ(transcript[0], "message " + dialog.getPane().getLoadError());
}

// A plain kind places its event without a dialog; the listener hears of every placement that
// was inside the floor.
TEST_F(WarpDialog, PlacingTellsTheListener) {
    open("B1");
    const int before = pane->getMapData().getEventManager().getEventCount();
    pane->setCurrentTile(8);
    const int changesBefore = listener.changes;
    pane->placeEvent(10, 10);
    pane->placeEvent(10, 10);
    pane->placeEvent(20, 3);
    EXPECT_EQ(pane->getMapData().getEventManager().getEventCount(), before + 1);
    EXPECT_EQ(listener.changes - changesBefore, 2);
}

}  // namespace
