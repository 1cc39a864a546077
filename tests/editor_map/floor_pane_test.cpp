// The floor editor pane as a real widget: strokes and cancels through mouse events, the
// context menu, the preview, pad and script view beside the grid while it scrolls, and the
// preview handing the focus to the editor.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "editor/map/myr_ded_ozozor.h"
#include "editor_map/floor_editor_project.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/resource_manager.h"

namespace {

class FloorPane : public FloorEditorTest {
protected:
    void open(const std::string& name, int width = 900, int height = 500) {
        parent.resize(width + 20, height + 20);
        pane = std::make_unique<editor::MyrDedOzozor>(tempFolder);
        pane->setMapFolder(mapFolder());
        ASSERT_TRUE(pane->create(&parent));
        const int bar = toolkit::getVerticalScrollBarWidth();
        pane->setBounds(0, 0, width + bar, height + bar);
        parent.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(pane->openMap(name));
        QCoreApplication::processEvents();
    }
    QWidget* viewport() { return static_cast<QAbstractScrollArea*>(pane->getHWND())->viewport(); }
    // The centre of a cell at zoom 16 without scrolling (origin 20).
    static QPoint cell(int column, int row) { return {20 + column * 16 + 8, 20 + row * 16 + 8}; }
    FloorCell cellAt(int column, int row) { return pane->getMapData().getCell(column, row); }
    QPoint placeOf(toolkit::Component& child) { return child.getHWND()->pos(); }

    void TearDown() override {
        pane.reset();
        FloorEditorTest::TearDown();
    }

    QWidget parent;
    std::unique_ptr<editor::MyrDedOzozor> pane;
};

TEST_F(FloorPane, StrokesPaintAndASecondButtonCancelsThem) {
    open("E1");
    pane->onCommand(9, 0);
    pane->setCurrentTile(5);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, cell(1, 1));
    QTest::mouseMove(viewport(), cell(2, 1));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cell(2, 1));
    EXPECT_EQ(cellAt(1, 1).attribute, 5);
    EXPECT_EQ(cellAt(2, 1).attribute, 5);
    EXPECT_TRUE(pane->canUndo());

    QTest::mousePress(viewport(), Qt::LeftButton, {}, cell(4, 4));
    QTest::mouseMove(viewport(), cell(5, 4));
    EXPECT_EQ(cellAt(5, 4).attribute, 5) << "painted while the button is held";
    QTest::mousePress(viewport(), Qt::RightButton, {}, cell(5, 4));
    QTest::mouseRelease(viewport(), Qt::RightButton, {}, cell(5, 4));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cell(5, 4));
    EXPECT_EQ(cellAt(4, 4).attribute, 0) << "the cancelled stroke's cells went back";
    EXPECT_EQ(cellAt(5, 4).attribute, 0);
    EXPECT_EQ(cellAt(1, 1).attribute, 5) << "the earlier stroke stays";
}

TEST_F(FloorPane, TheContextMenuChoiceReachesTheEvents) {
    open("E2");
    pane->onCommand(12, 0);
    std::vector<std::pair<int, bool>> items;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            items.emplace_back(action->data().toInt(), action->isEnabled());
            if (action->isEnabled() && action->text().startsWith(QStringLiteral("&Delete"))) menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const int events = pane->getMapData().getEventManager().getEventCount();
    QTest::mousePress(viewport(), Qt::RightButton, {}, cell(4, 2));
    QTest::mouseRelease(viewport(), Qt::RightButton, {}, cell(4, 2));
    ASSERT_EQ(items.size(), 5u);
    EXPECT_FALSE(items[0].second) << "Create is off on an event";
    EXPECT_TRUE(items[4].second) << "Delete is on";
    EXPECT_EQ(pane->getMapData().getEventManager().getEventCount(), events - 1) << "the chest was deleted";
}

TEST_F(FloorPane, PreviewPadAndScriptStayBesideTheGridWhileItScrolls) {
    open("B1", 500, 200);
    const int x0 = 21 * 16 + 20;  // one cell beyond the 20 columns, right of the origin
    EXPECT_EQ(placeOf(pane->getPreviewPane()), QPoint(x0, 0));
    EXPECT_EQ(placeOf(pane->getPad()), QPoint(x0, 240 - 32));
    EXPECT_EQ(pane->getPad().getWidth(), 96);
    EXPECT_EQ(placeOf(pane->getScriptView()), QPoint(x0, 0));
    EXPECT_EQ(pane->getScriptView().getHeight(), 200 - 18);

    toolkit::sendMessage(pane->getHWND(), toolkit::WM_VSCROLL, toolkit::SB_LINEDOWN, 0);
    toolkit::sendMessage(pane->getHWND(), toolkit::WM_VSCROLL, toolkit::SB_LINEDOWN, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->getController().getFirstVisibleRow(), 2) << "the bar's position reaches the controller";
    EXPECT_EQ(placeOf(pane->getPreviewPane()), QPoint(x0, 0)) << "children are not scrolled with the grid";
    EXPECT_EQ(placeOf(pane->getPad()), QPoint(x0, 240 - 32));

    pane->getController().setScrollPosition(0, 5);
    EXPECT_EQ(pane->getFirstVisibleRow(), 5) << "the controller's scrolling moves the bar";
    EXPECT_EQ(pane->getVerticalPosition(), 5);
}

TEST_F(FloorPane, ThePadWalksTheViewpointAndThePreviewGivesTheFocus) {
    open("E2");
    const editor::DungeonViewpoint before = pane->getController().getViewpoint();
    QTest::mouseClick(pane->getPad().getButton(toolkit::VK_UP).getHWND(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_NE(pane->getController().getViewpoint().getRow(), before.getRow()) << "the pad's arrow walks";
    pane->getController().selectEvent(0);
    EXPECT_EQ(pane->getScriptView().getDocumentText(), u"stop();") << "the event's script is shown read-only";

    parent.activateWindow();
    QTest::mouseClick(pane->getScriptView().getHWND(), Qt::LeftButton, {}, QPoint(5, 300));
    QTest::mouseClick(pane->getPreviewPane().getHWND(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(QApplication::focusWidget(), pane->getHWND());
}

}  // namespace
