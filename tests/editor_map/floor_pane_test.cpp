// The floor editor pane as a real widget: strokes and cancels through mouse events, the
// context menu, the preview, pad and script view beside the grid while it scrolls, and the
// preview handing the focus to the editor.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <set>
#include <gtest/gtest.h>

#include "editor/grid/myr_map_tile_pane2.h"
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

// Counts the paints of a widget and unites their rectangles.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted |= static_cast<QPaintEvent*>(event)->rect();
        }
        return false;
    }
    void reset() {
        paints = 0;
        painted = {};
    }
    int paints = 0;
    QRect painted;
};

// A stroke's cells are drawn over their own rectangles (what the overlay shows then equals a
// drawing of everything); the preview is rendered again only for a cell its view sees.
TEST_F(FloorPane, AStrokeRepaintsItsCellsAndThePreviewOnlyWhenItSeesThem) {
    open("B1");
    pane->onCommand(9, 0);
    const editor::DungeonViewpoint& view = pane->getController().getViewpoint();
    // A row the viewpoint cannot see: the farthest from it; a kind its cells do not have.
    const int row = view.getRow() < 10 ? 19 : 0;
    ASSERT_FALSE(view.sees(3, row));
    const int kind = cellAt(3, row).attribute == 5 ? 6 : 5;
    pane->setCurrentTile(kind);
    QCoreApplication::processEvents();
    PaintWatch grid(viewport());
    PaintWatch preview(pane->getPreviewPane().getHWND());
    QTest::mousePress(viewport(), Qt::LeftButton, {}, cell(2, row));
    QCoreApplication::processEvents();
    grid.reset();
    preview.reset();
    for (int column = 3; column < 8; ++column) {
        QTest::mouseMove(viewport(), cell(column, row));
        QCoreApplication::processEvents();
        EXPECT_LE(grid.painted.width(), 3 * 16 + 8) << column;
        EXPECT_LE(grid.painted.height(), 16 + 8) << column;
        grid.reset();
    }
    EXPECT_EQ(preview.paints, 0);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cell(7, row));
    EXPECT_EQ(cellAt(7, row).attribute, kind);
    const QImage stroked = pane->getOverlay().getImage().getBitmap().getImage().copy();
    pane->refresh();
    pane->composeAll();
    EXPECT_TRUE(stroked == pane->getOverlay().getImage().getBitmap().getImage()) << "cell by cell equals all at once";

    // A cell in the viewpoint's own square is seen (painted with a kind it does not have yet).
    pane->setCurrentTile(cellAt(view.getColumn(), view.getRow()).attribute == 3 ? 4 : 3);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cell(view.getColumn(), view.getRow()));
    QCoreApplication::processEvents();
    EXPECT_GT(preview.paints, 0);
}

// On a floor wider than the window (B1 at the largest zoom) the grid gives up columns so that
// the preview shows whole right of it.
TEST_F(FloorPane, ThePreviewShowsWholeBesideAWideFloor) {
    open("B1", 900, 500);
    while (pane->zoomIn()) {
    }
    QCoreApplication::processEvents();
    const int cellSize = pane->getController().getCellSize();
    ASSERT_EQ(cellSize, 64);
    const int left = placeOf(pane->getPreviewPane()).x();
    EXPECT_LE(left + editor::MyrDedOzozor::kPreviewWidth, viewport()->width());
    EXPECT_EQ(left, pane->getController().getPageColumns() * cellSize + pane->getController().getOriginX());
    EXPECT_GE(pane->getController().getPageColumns(), 4);
}

// The palette beside the grid keeps one width on every layer (B1's wall strip re-flows into
// one column, its event marks into four), so the grid does not move when the layer changes.
TEST_F(FloorPane, ThePaletteKeepsItsWidthOnEveryLayer) {
    open("B1");
    editor::MyrMapTilePane2 palette;
    ASSERT_TRUE(palette.create(&parent));
    pane->attachPalette(palette);
    std::set<int> widths;
    for (const int layer : {10, 12, 9, 10}) {
        pane->onCommand(static_cast<toolkit::WPARAM>(layer), 0);
        widths.insert(palette.getPreferredWidth());
    }
    EXPECT_EQ(widths.size(), 1u);
}

TEST_F(FloorPane, PreviewPadAndScriptStayBesideTheGridWhileItScrolls) {
    open("B1", 500, 200);
    // The 20 columns do not fit beside the 320-pixel preview: the grid shows 10, the preview
    // stands whole right of them.
    const int x0 = 10 * 16 + 20;
    EXPECT_EQ(pane->getController().getPageColumns(), 10);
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
