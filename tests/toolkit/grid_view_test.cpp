// Containers: the grid's wrapping layout, the check-box list's masks (boxes 32 and beyond have
// no bit), boxes as wide as their captions, highlights and "..." menu, and the cool bar's rows
// with RBN_HEIGHTCHANGE.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/check_box_adapter.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/cool_bar.h"
#include "toolkit/grid_view.h"
#include "toolkit/menu.h"
#include "toolkit_test_support.h"

namespace grid_view_test {
namespace {

using namespace toolkit;
using namespace toolkit_test;

// Views of given sizes, made inside the grid on first use.
class SizedViews : public Adapter {
public:
    // The parameter hides the member and has already been moved from, so the loop must go through
    // this->sizes; the bare name would no longer give the count of views to make.
    explicit SizedViews(std::vector<std::pair<int, int>> sizes) : sizes(std::move(sizes)) {
        for (size_t i = 0; i < this->sizes.size(); ++i) views.push_back(std::make_unique<Component>());
    }
    int getCount() const override { return static_cast<int>(sizes.size()); }
    // The components exist from the start, but their windows wait for the first request, when the
    // parent is known. Later calls return the same view and ignore the one offered for reuse; the
    // adapter keeps ownership of them all.
    Component* getView(int index, Component*, Component* parent) override {
        Component& view = *views[static_cast<size_t>(index)];
        if (!view.getHWND()) {
            view.create(parent->getHWND());
            view.setSize(sizes[static_cast<size_t>(index)].first, sizes[static_cast<size_t>(index)].second);
        }
        return &view;
    }
    bool isEnabled(int) const override { return true; }
    std::string getItemText(int) const override { return {}; }
    void setEnabled(int, bool) override {}
    void remove(int) override {}
    // The position is relative to the parent widget, here the grid, so it compares directly with
    // the expected places.
    QPoint at(int index) const { return views[static_cast<size_t>(index)]->getHWND()->pos(); }

    std::vector<std::pair<int, int>> sizes;
    std::vector<std::unique_ptr<Component>> views;
};

// Gives each test a visible parent window that also records the notifications sent to it; the cool
// bar test counts those.
class Containers : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.createWindow());
        showActive(parent.getHWND(), 500, 400);
    }
    RecordingWindow parent{"ContainerParent"};
};

TEST_F(Containers, TheGridWrapsAtItsWidth) {
    struct Case {
        const char* name;
        int width;
        int spacing;
        std::vector<std::pair<int, int>> sizes;
        std::vector<QPoint> places;
    };
    // In the last case the second view would span 64 to 124, past 100, so it wraps to y 20 + 4 =
    // 24; the third then spans 64 to 94 and fits. In the first case the new row starts at 30,
    // below the taller of the two views. A view that is already first in its row is never moved
    // down, even when it is too wide.
    const Case cases[] = {
        {"two fit, the third wraps below the first row", 100, 0, {{40, 20}, {40, 30}, {40, 20}},
         {{0, 0}, {40, 0}, {0, 30}}},
        {"a view wider than the grid stays at x 0", 100, 0, {{150, 20}, {40, 20}}, {{0, 0}, {0, 20}}},
        {"the wrapped view starts its row, the next one follows it", 100, 4, {{60, 20}, {60, 10}, {30, 10}},
         {{0, 0}, {0, 24}, {64, 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridView grid;
        ASSERT_TRUE(grid.create(parent.getHWND()));
        grid.setSpacing(c.spacing);
        grid.setBounds(0, 0, c.width, 200);
        // The grid owns the adapter once it is set, so this pointer may be used only while the
        // grid lives and keeps that adapter.
        auto* views = new SizedViews(c.sizes);
        grid.setAdapter(views);
        ASSERT_EQ(grid.getAdapter(), views);
        for (size_t i = 0; i < c.places.size(); ++i) EXPECT_EQ(views->at(static_cast<int>(i)), c.places[i]) << i;
    }
}

TEST_F(Containers, ReplacingTheAdapterDeletesTheOldOne) {
    struct Probe : SizedViews {
        explicit Probe(bool& gone) : SizedViews({}), gone(gone) {}
        ~Probe() override { gone = true; }
        bool& gone;
    };
    // Declared before the grid so that it outlives it: the probe writes through its reference
    // whenever the grid deletes it.
    bool gone = false;
    GridView grid;
    ASSERT_TRUE(grid.create(parent.getHWND()));
    grid.setAdapter(new Probe(gone));
    grid.setAdapter(nullptr);
    EXPECT_TRUE(gone);
    EXPECT_EQ(grid.getAdapter(), nullptr);
}

class CheckBoxLists : public Containers {
protected:
    // Hands the list a new adapter, which the list then owns, and creates its window. A test that
    // calls this again must destroy the list first. A failed ASSERT here leaves only this helper,
    // not the calling test.
    void make(int boxes) {
        std::vector<std::string> texts;
        for (int i = 0; i < boxes; ++i) texts.push_back("Flag " + std::to_string(i));
        list.setAdapter(new CheckBoxAdapter(texts));
        ASSERT_TRUE(list.create(parent.getHWND()));
        list.setText(std::string("Flags"));
    }
    // One character per box with box 0 at the left, so the string runs from the lowest bit up, the
    // reverse of a written binary number.
    std::string ticks() const {
        std::string result;
        for (int i = 0; i < list.getBoxCount(); ++i) result += list.getBox(i)->isSelected() ? '1' : '0';
        return result;
    }
    std::string marks() const {
        std::string result;
        for (int i = 0; i < list.getBoxCount(); ++i) {
            // The mark is the unchecked fill; read it back from a painted box.
            Graphics g(list.getBox(i)->getWidth(), list.getBox(i)->getHeight());
            list.getBox(i)->paint(g);
            // Painting into an image of its own shows the present state without waiting for a
            // paint event. The mask drops the alpha byte. Red and blue are equal in this colour,
            // so the comparison holds in COLORREF and in RGB order alike.
            const uint32_t pixel = g.getImage().getBitmap().getImage().pixel(1 + 7, 10) & 0xFFFFFF;
            result += pixel == 0x80A880 ? 'M' : '.';  // COLORREF 0x80A880 is RGB(128, 168, 128)
        }
        return result;
    }
    CheckBoxListView list{100, 10};
};

TEST_F(CheckBoxLists, CreatingSizesTheViewAndItsBoxes) {
    make(6);
    EXPECT_EQ(list.getWidth(), 4 * (100 + 10));
    EXPECT_EQ(list.getHeight(), 3 * 10 + 100);
    EXPECT_EQ(list.getBox(0)->getWidth(), 100);
    EXPECT_EQ(list.getBox(0)->getHeight(), 20);
    // The grid lies inside the view; the menu button is wide enough for its "...".
    EXPECT_EQ(list.getGrid().getHWND()->geometry(), QRect(0, 18, 440, 110));
    EXPECT_EQ(list.getMenuButton().getHWND()->geometry(), QRect(440 - 20, 0, 20, 18));
    EXPECT_EQ(list.getMenuButton().getText(), "...");
    EXPECT_EQ(list.getForegroundColor(), 0xEBEBEBu);
    list.setEnabled(false);
    EXPECT_FALSE(list.getMenuButton().isEnabled());
    EXPECT_FALSE(list.getGrid().isEnabled());
}

TEST_F(CheckBoxLists, BoxesWidenToTheWidestCaptionAndTheViewTellsTheHeightOfItsRows) {
    make(6);
    // The cast holds because make() installs a CheckBoxAdapter. The list still owns it.
    auto* adapter = static_cast<CheckBoxAdapter*>(list.getAdapter());
    const std::string longName = "A caption far wider than a box of 100";
    adapter->add(longName);
    list.refreshCaptions();
    CheckBox* longBox = list.getBox(6);
    const int captionWidth = measureStringWidth(toWide(longName), longBox->getFont());
    ASSERT_GT(captionWidth, 100);
    // Every box has the room the long caption needs beside its tick.
    for (int i = 0; i < list.getBoxCount(); ++i) {
        EXPECT_EQ(list.getBox(i)->getWidth(), list.getCellWidth()) << i;
    }
    EXPECT_GE(list.getCellWidth() - 17, captionWidth);
    // At the preferred height the grid holds every box, and the last row ends at its bottom.
    list.setSize(list.getWidth(), list.getPreferredHeight());
    const QRect grid(QPoint(0, 0), list.getGrid().getHWND()->size());
    int lowest = 0;
    for (int i = 0; i < list.getBoxCount(); ++i) {
        EXPECT_TRUE(grid.contains(list.getBox(i)->getHWND()->geometry())) << i;
        lowest = std::max(lowest, list.getBox(i)->getHWND()->geometry().bottom());
    }
    // QRect::bottom() is top + height - 1 on both sides, so this compares the last pixel rows
    // themselves.
    EXPECT_EQ(lowest, grid.bottom());
    // Without the long caption the boxes narrow back.
    adapter->remove(6);
    list.refreshCaptions();
    EXPECT_EQ(list.getBox(0)->getWidth(), 100);
}

TEST_F(CheckBoxLists, MasksReadAndSetTheFirst32Boxes) {
    struct Case {
        const char* name;
        int boxes;
        uint32_t mask;
        std::string ticks;
        uint32_t readBack;
    };
    // 0x35 has bits 0, 2, 4 and 5; four boxes can take only 0 and 2, which read back as 5.
    // 0x80000005 adds bit 31, the last one that belongs to a box.
    const Case cases[] = {
        {"six boxes", 6, 5, "101000", 5},
        {"four boxes, bits past them ignored", 4, 0x35, "1010", 5},
        {"40 boxes: 32 and beyond stay unticked", 40, 0x80000005u,
         "1010000000000000000000000000000100000000", 0x80000005u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's list is reused for each case. In the first round it has no window yet, so
        // destroy() must accept that too.
        list.destroy();
        make(c.boxes);
        // Setting a mask must also clear boxes it has no bit for: box 39 of the last case is
        // ticked here and has to end unticked.
        list.getBox(c.boxes - 1)->setStateAndRepaint(true);  // the last box ticked by hand first
        list.setCheckedMask(c.mask);
        EXPECT_EQ(ticks(), c.ticks);
        EXPECT_EQ(list.getCheckedMask(), c.readBack);
    }
    // Box 33 ticked by hand is not class 1.
    list.setCheckedMask(0);
    // Shifting a 32-bit value by 33 is undefined in C++ and on common processors acts as a shift
    // by 1, which would report this box as bit 1. The mask has to stay 0.
    list.getBox(33)->setStateAndRepaint(true);
    EXPECT_EQ(list.getCheckedMask(), 0u);
}

TEST_F(CheckBoxLists, HighlightsMarkWhileNothingIsChecked) {
    make(4);
    list.setHighlightMask(3);
    list.refreshHighlights();
    EXPECT_EQ(marks(), "MM..");
    // A click on a box tells the list, which clears every mark.
    QTest::mouseClick(list.getBox(3)->getHWND(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(ticks(), "0001");
    EXPECT_EQ(marks(), "....");
    QTest::mouseClick(list.getBox(3)->getHWND(), Qt::LeftButton, {}, QPoint(5, 10));
    // The second click unticks the only ticked box and the marks return without a new
    // setHighlightMask(), so the mask is kept while the marks are hidden.
    EXPECT_EQ(marks(), "MM..");
}

TEST_F(CheckBoxLists, TheMenuCopiesPastesChecksAndUnchecks) {
    make(40);
    // The menu as shown: "&Paste" greyed until a non-zero mask was copied.
    std::vector<std::pair<int, bool>> items;
    int pick = 0;
    const auto showAndPick = [&] {
        items.clear();
        // The click below does not return until the menu closes, so the choice is queued
        // beforehand and runs while the menu is open. It notes each entry's command and whether it
        // is enabled, then activates the wanted one and presses Return.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                items.emplace_back(action->data().toInt(), action->isEnabled());
                if (action->data().toInt() == pick) menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(list.getMenuButton().getHWND(), Qt::LeftButton, {}, QPoint(8, 9));
    };
    pick = CheckBoxListView::CheckAllCommand;
    showAndPick();
    // The entries were noted before the pick took effect, so the two greyed ones show the state
    // with no box ticked and no mask copied.
    EXPECT_EQ(items, (std::vector<std::pair<int, bool>>{{10, false}, {11, false}, {2, true}, {1, true}}));
    // Only the 32 boxes that have a bit are ticked; the other eight of the 40 stay clear.
    EXPECT_EQ(ticks(), std::string(32, '1') + std::string(8, '0'));
    pick = CheckBoxListView::CopyCommand;
    showAndPick();
    EXPECT_EQ(list.getCopiedMask(), 0xFFFFFFFFu);
    pick = CheckBoxListView::UncheckAllCommand;
    showAndPick();
    EXPECT_EQ(list.getCheckedMask(), 0u);
    pick = CheckBoxListView::PasteCommand;
    showAndPick();
    // The copied mask outlives the unchecking, so entry 11 is now enabled and brings all 32 ticks
    // back.
    EXPECT_EQ(items[1], std::make_pair(11, true));
    EXPECT_EQ(list.getCheckedMask(), 0xFFFFFFFFu);
}

TEST_F(Containers, TheCoolBarStacksRowsAndTellsItsHeight) {
    CoolBar bar;
    ASSERT_TRUE(bar.create(parent.getHWND(), 7));
    EXPECT_EQ(bar.getClassName(), "ReBarWindow32");
    EXPECT_EQ(static_cast<uint32_t>(bar.getStyle()), CoolBar::Style);
    bar.setBounds(0, 0, 500, 0);
    // Declared after the bar and so destroyed before it, which matters because the bar becomes the
    // parent of their windows.
    BaseWindow first, second, third;
    for (BaseWindow* w : {&first, &second, &third}) ASSERT_TRUE(w->createPane(parent.getHWND(), 0, 0, 10, 10));
    // The sizes are set before the bands are added, since a band takes its size from its window.
    setWindowSize(first.getHWND(), 120, 24);
    setWindowSize(second.getHWND(), 80, 30);
    setWindowSize(third.getHWND(), 200, 22);
    EXPECT_FALSE(bar.addBand(nullptr, 1, false));

    const auto heightChanges = [&] {
        int count = 0;
        // The count covers everything recorded since the start, so the expected numbers below are
        // running totals. The id 7 is the one given to create().
        for (const Notified& n : parent.notified) count += n.code == RBN_HEIGHTCHANGE && n.source == bar.getHWND() && n.id == 7;
        return count;
    };
    ASSERT_TRUE(bar.addBand(first.getHWND(), 1, false));
    ASSERT_TRUE(bar.addBand(second.getHWND(), 2, false));
    EXPECT_EQ(bar.getRowCount(), 1);
    EXPECT_EQ(bar.getHeight(), 30);
    // Both bands changed the height: from 0 to 24, then to 30 for the taller window in the same
    // row.
    EXPECT_EQ(heightChanges(), 2);
    EXPECT_EQ(second.getHWND()->parentWidget(), bar.getHWND());
    // Bands and rows are one pixel apart: this band starts at 120 + 1. The third opens a new row
    // at 30 + 1 = 31, which makes the bar 31 + 22 = 53 high.
    EXPECT_EQ(bar.getBandRect(1), Rect(121, 0, 80, 30));

    ASSERT_TRUE(bar.addBand(third.getHWND(), 3, true));
    EXPECT_EQ(bar.getRowCount(), 2);
    EXPECT_EQ(bar.getBandRect(2), Rect(0, 31, 200, 22));
    EXPECT_EQ(bar.getHeight(), 53);
    EXPECT_EQ(heightChanges(), 3);
    EXPECT_EQ(third.getHWND()->geometry(), QRect(0, 31, 200, 22));
    // A height the owner gives is taken back without a change to tell.
    bar.setBounds(0, 0, 500, 10);
    EXPECT_EQ(bar.getHeight(), 53);
    // An index without a band gives an empty rectangle.
    EXPECT_EQ(bar.getBandRect(9), Rect());
}

}  // namespace
}  // namespace grid_view_test
