/*
 * Drives a tree pane with real Qt input and program calls, and checks what its parent is told,
 * what the tree holds afterwards and what is drawn. A scene creates the parent, then the tree,
 * gives the tree the control id the parent expects and fills in seven items. Notifications arrive
 * in the parent's window procedure, which copies them into a list and returns the answer preset
 * for that code. Tests clear the list after their preparation, act, then compare codes and
 * contents. Finished drops take another path, through a listener set on the pane.
 */
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "gallery_tree.h"
#include "toolkit/handles.h"
#include "toolkit/tree_view.h"
#include "toolkit/window_registry.h"
#include "toolkit_test_support.h"

namespace tree_view_test {
namespace {

using namespace toolkit_test;

constexpr int kTreeId = 5;

// A copy of one notification, so that a check can still read it after the window procedure has
// returned.
struct Note {
    int code = 0;
    int action = 0;
    TreeViewItem oldItem;
    TreeViewItem newItem;
    // No value differs from an empty text: a cancelled label edit arrives without one.
    std::optional<std::string> text;
    int stateImage = -1;  // the selected item's state image when the note arrived
    QPoint drag;
};

// The tree's parent: records every notification, answers per code, fills info tips and starts
// the drag on TVN_BEGINDRAG.
class TreeParent : public BaseWindow {
public:
    TreeParent() { registerWindowClass("TreeParent", "", 0, IDC_ARROW); }
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_NOTIFY) return BaseWindow::windowProc(window, message, wParam, lParam);
        auto* header = reinterpret_cast<NotifyHeader*>(lParam);
        // Runs for every notification, so a tree created anew needs its control id set again
        // before it sends one.
        EXPECT_EQ(header->idFrom, static_cast<uintptr_t>(kTreeId));
        Note note;
        note.code = header->code;
        // The codes are negative, so the range runs down from TVN_SELCHANGED to TVN_GETINFOTIP.
        // Only these carry the larger tree record; for the NM_ codes the cast would read past the
        // plain header.
        if (header->code <= TVN_SELCHANGED && header->code >= TVN_GETINFOTIP) {
            auto* record = reinterpret_cast<TreeViewNotify*>(lParam);
            note.action = record->action;
            note.oldItem = record->itemOld;
            note.newItem = record->itemNew;
            note.text = record->text;
            note.drag = QPoint(record->ptDrag.x, record->ptDrag.y);
            // Written after note.text was copied, so the note keeps the text as it was sent and
            // not the tip filled in here.
            if (header->code == TVN_GETINFOTIP) record->text = tip;
            // The drag starts inside the notification, which is why isDragging() is already true
            // when the mouse move that caused it returns.
            if (header->code == TVN_BEGINDRAG && tree) tree->beginDrag(*record);
        }
        // Read for the NM_ codes too, and before the answer goes back. That makes it possible to
        // tell whether a check box changed before or after NM_CLICK.
        if (tree) note.stateImage = tree->getItemStateImage(tree->getSelectedItem());
        notes.push_back(note);
        // Codes without a preset answer return 0. What 1 means depends on the code: it accepts a
        // finished label edit, refuses the start of one, and keeps a double click from toggling
        // the item.
        const auto answer = answers.find(header->code);
        return answer == answers.end() ? 0 : answer->second;
    }
    // The codes in order, mouse moves (code 1) left out.
    std::vector<int> codes() const {
        std::vector<int> result;
        for (const Note& note : notes) {
            if (note.code != NM_MOUSEMOVE_EVENT) result.push_back(note.code);
        }
        return result;
    }
    // Searches from the newest note back and gives null if the code never came. The pointer goes
    // into the list, so it holds only until the next note or clear().
    const Note* last(int code) const {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
            if (it->code == code) return &*it;
        }
        return nullptr;
    }
    // Unlike codes(), this counts mouse moves as well when asked for them; the drag test relies on
    // it.
    int count(int code) const {
        return static_cast<int>(std::count_if(notes.begin(), notes.end(), [code](const Note& n) { return n.code == code; }));
    }
    std::vector<Note> notes;
    std::map<int, LRESULT> answers;
    std::string tip;
    // Not owned, and null until the scene has created the tree; notes before that carry no state
    // image.
    BaseTreePane* tree = nullptr;
};

class DropLog : public TreeViewListener {
public:
    void onItemDropped(TreeItemHandle dragged, TreeItemHandle target) override {
        drops.emplace_back(dragged, target);
        // Starts out true, so a false afterwards proves that the call came and that the drag was
        // already over by then.
        draggingDuringCall = pane && pane->isDragging();
    }
    std::vector<std::pair<TreeItemHandle, TreeItemHandle>> drops;
    BaseTreePane* pane = nullptr;
    bool draggingDuringCall = true;
};

// A pane that shows its fields.
class InspectedPane : public TreeView {
public:
    const std::map<std::string, int>& cache() const { return iconIndexCache; }
    const ImageList* dragList() const { return dragImageList.get(); }
};

// Picture i has the red value 40 * i, so the pictures differ from one another. This works up to
// index 6, at 240; the next would run past 255.
QImage pictures(int count, int size) {
    QImage strip(count * size, size, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) strip.setPixel(i * size + x, y, qRgb(40 * i, 120, 200));
    }
    return strip;
}

// Two roots of two children each; "Alpha" holds "Alpha one" (with a child) and "Alpha two".
struct TreeScene {
    explicit TreeScene(int x = 10, int y = 10, std::optional<uint32_t> style = std::nullopt) {
        // Fatal assertions cannot be used in a constructor, so a failure here is recorded and the
        // scene goes on being built.
        EXPECT_TRUE(parent.createWindow());
        EXPECT_TRUE(tree.create(parent.getHWND()));
        tree.setBounds(x, y, 260, 220);
        setDlgCtrlId(tree.getHWND(), kTreeId);
        // Without a style the pane keeps its own, which opens one branch at a time. A given style
        // is set before the items go in, so they are inserted into a tree that already has its
        // check boxes.
        if (style) tree.setTreeStyle(*style);
        parent.tree = &tree;
        // The values 100 to 202 identify the items in notifications, even after an item is gone.
        alpha = tree.insertItem("Alpha", TVI_ROOT, TVI_LAST, 100);
        alphaOne = tree.insertItem("Alpha one", alpha, TVI_LAST, 101);
        alphaOneLeaf = tree.insertItem("Leaf", alphaOne, TVI_LAST, 102);
        alphaTwo = tree.insertItem("Alpha two", alpha, TVI_LAST, 103);
        beta = tree.insertItem("Beta", TVI_ROOT, TVI_LAST, 200);
        betaOne = tree.insertItem("Beta one", beta, TVI_LAST, 201);
        betaTwo = tree.insertItem("Beta two", beta, TVI_LAST, 202);
        // Shown and activated before use, because keyboard input and row positions need a visible,
        // active window.
        showActive(parent.getHWND(), 600, 450);
        QCoreApplication::processEvents();
    }
    QWidget* viewport() const { return tree.getTreeControl()->viewport(); }
    // A point on the item's label (client coordinates).
    QPoint labelPoint(TreeItemHandle item) const {
        // The item has to be visible: inside a closed branch it has no row, and the height check
        // below fails.
        const Rect row = tree.getItemRect(item);
        EXPECT_GT(row.height, 0);
        const int y = row.y + row.height / 2;
        // Walks right until the hit test reports the label, so the point suits any style, with or
        // without marks, check boxes and pictures. The 4 extra pixels move it off the label's
        // edge.
        for (int x = 0; x < row.width; ++x) {
            if (tree.hitTest(x, y).flags == TVHT_ONITEMLABEL) return QPoint(x + 4, y);
        }
        ADD_FAILURE() << "no label";
        return {};
    }
    // Drops the notes only; preset answers and the tip stay in force.
    void clear() { parent.notes.clear(); }

    // Declared before the tree, so the tree is destroyed first, while its parent still exists.
    TreeParent parent;
    TreeView tree;
    TreeItemHandle alpha, alphaOne, alphaOneLeaf, alphaTwo, beta, betaOne, betaTwo;
};

// Leaves out TVS_SINGLEEXPAND, so selecting an item does not close other branches and each row of
// the notification table sees only its own effect.
constexpr uint32_t kPlainStyle = TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS |
                                 TVS_CHECKBOXES | TVS_INFOTIP;

TEST(TreeView, ConstructedWithoutWindowAtInitialValues) {
    // Covers the state before create(): each getter returns its empty value, and operations on a
    // made-up handle come back without effect.
    InspectedPane pane;
    EXPECT_EQ(pane.getHWND(), nullptr);
    EXPECT_FALSE(pane.isDragging());
    EXPECT_TRUE(isNull(pane.getDraggedItem()));
    EXPECT_EQ(pane.getTreeListener(), nullptr);
    EXPECT_EQ(pane.getImageList(), nullptr);
    EXPECT_EQ(pane.getStateImageList(), nullptr);
    EXPECT_EQ(pane.dragList(), nullptr);
    EXPECT_TRUE(pane.cache().empty());
    // Without a window the operations do nothing.
    EXPECT_TRUE(isNull(pane.insertRootItem("x")));
    EXPECT_FALSE(pane.deleteItem(TreeItemHandle(1)));
    EXPECT_EQ(pane.getItemText(TreeItemHandle(1)), "");
    EXPECT_FALSE(pane.canDropOn(TreeItemHandle(1)));
    pane.deleteAllItems();
    pane.onDragEnd();
}

TEST(TreeView, ItemsByHandleWholeTextsAndStaleHandles) {
    TreeScene s;
    TreeView& t = s.tree;
    EXPECT_EQ(getClassName(t.getHWND()), "SysTreeView32");
    EXPECT_EQ(t.getCount(), 7);
    EXPECT_EQ(t.getItemValue(s.alphaTwo), 103);

    // A null handle stands both for "no start item" and for "no such relative". TVI_ROOT as the
    // start gives the first root as its child.
    struct Relation {
        TreeItemHandle from;
        int relation;
        TreeItemHandle expected;
    } relations[] = {
        {{}, TVGN_ROOT, s.alpha},         {s.alpha, TVGN_NEXT, s.beta},     {s.beta, TVGN_NEXT, {}},
        {s.beta, TVGN_PREVIOUS, s.alpha}, {s.alpha, TVGN_PREVIOUS, {}},     {s.alphaOne, TVGN_PARENT, s.alpha},
        {s.alpha, TVGN_PARENT, {}},       {s.alpha, TVGN_CHILD, s.alphaOne}, {TVI_ROOT, TVGN_CHILD, s.alpha},
        {s.betaTwo, TVGN_CHILD, {}},      {{}, TVGN_CARET, {}},             {{}, TVGN_DROPHILITE, {}},
    };
    for (const Relation& r : relations) EXPECT_EQ(t.getNextItem(r.from, r.relation), r.expected) << r.relation;

    // Insertion places: first, after an item, sorted (ignoring case), last.
    const TreeItemHandle first = t.insertItem("Aardvark", s.beta, TVI_FIRST, 0);
    const TreeItemHandle middle = t.insertItem("Middle", s.beta, s.betaOne, 0);
    // The siblings are not in order as a whole, since "Middle" stands before "Beta two". The new
    // item goes after "Beta one" and before "Middle". Compared by case, its small 'b' would sort
    // after all of them and put it last.
    const TreeItemHandle sorted = t.insertItem("beta one and a half", s.beta, TVI_SORT, 0);
    std::vector<std::string> children;
    for (TreeItemHandle c = t.getNextItem(s.beta, TVGN_CHILD); !isNull(c); c = t.getNextItem(c, TVGN_NEXT)) {
        children.push_back(t.getItemText(c));
    }
    EXPECT_EQ(children, (std::vector<std::string>{"Aardvark", "Beta one", "beta one and a half", "Middle", "Beta two"}));
    EXPECT_FALSE(isNull(sorted));
    // An unknown parent yields no item, and the text is not placed at the root instead.
    EXPECT_TRUE(isNull(t.insertItem("orphan", TreeItemHandle(999999999), TVI_LAST, 0)));

    // Whole texts: 300 characters, Japanese included, come back unchanged.
    std::string longText;
    // Gives 75 one-byte and 75 three-byte characters, and with the 150 below 300 characters in 450
    // bytes. The length is therefore counted through QString and not from the std::string.
    for (int i = 0; i < 150; ++i) longText += (i % 2 ? "地" : "m");
    longText += std::string(150, 'x');
    ASSERT_TRUE(t.setItemText(first, longText));
    EXPECT_EQ(t.getItemText(first), longText);
    EXPECT_EQ(QString::fromStdString(t.getItemText(first)).size(), 300);

    // deleteItem answers true when it deleted; a null or stale handle finds nothing.
    EXPECT_TRUE(t.deleteItem(middle));
    // Besides null and the item just deleted, this covers TVI_LAST, which names a position and not
    // an item, and a number that was never handed out.
    struct Stale {
        TreeItemHandle item;
    } stale[] = {{{}}, {middle}, {TVI_LAST}, {TreeItemHandle(123456789)}};
    for (const Stale& c : stale) {
        EXPECT_FALSE(t.deleteItem(c.item));
        EXPECT_EQ(t.getItemText(c.item), "");
        EXPECT_FALSE(t.setItemText(c.item, "x"));
        EXPECT_EQ(t.getItemValue(c.item), 0);
        EXPECT_FALSE(t.selectItem(c.item));
        EXPECT_FALSE(t.expand(c.item, TVE_EXPAND));
    }

    // A handle of a destroyed window finds nothing in the next one.
    t.destroy();
    // The new window must not hand out the old handles again; otherwise s.alpha would now name
    // "Fresh" instead of finding nothing.
    ASSERT_TRUE(t.create(s.parent.getHWND()));
    const TreeItemHandle fresh = t.insertRootItem("Fresh");
    EXPECT_NE(fresh, s.alpha);
    EXPECT_EQ(t.getItemText(s.alpha), "");
    EXPECT_EQ(t.getItemText(fresh), "Fresh");
}

TEST(TreeView, HitTestFlagsAcrossARow) {
    TreeScene s(10, 10, kPlainStyle);
    auto images = std::make_unique<ImageList>(16, 16);
    images->addStrip(pictures(2, 16));
    s.tree.setImageList(std::move(images));
    // The child has no row until its parent is open, and the row's rectangle is read right below.
    s.tree.expand(s.alpha, TVE_EXPAND);
    QCoreApplication::processEvents();
    const Rect row = s.tree.getItemRect(s.alphaOne);
    const int y = row.y + row.height / 2;
    const int indent = TreeControl::kIndent;
    // A child row consists of two slots of one indent each, then 16 pixels of check box, 16 of
    // picture, and the text. The offsets 3, 16 + 3 and 32 + 6 past the second slot each land
    // inside one part. At 250 the point is right of the text but still within the 260 pixels of
    // the tree.
    struct Case {
        int x;
        uint32_t flags;
    } cases[] = {
        {2, TVHT_ONITEMINDENT},                        // the root's mark slot of a child row
        {indent + 5, TVHT_ONITEMBUTTON},               // the child's own mark (it has a child)
        {2 * indent + 3, TVHT_ONITEMSTATEICON},        // the check box
        {2 * indent + 16 + 3, TVHT_ONITEMICON},        // the picture
        {2 * indent + 32 + 6, TVHT_ONITEMLABEL},       // the text
        {250, TVHT_ONITEMRIGHT},
    };
    for (const Case& c : cases) {
        const TreeHitTest hit = s.tree.hitTest(c.x, y);
        EXPECT_EQ(hit.flags, c.flags) << c.x;
        EXPECT_EQ(hit.item, s.alphaOne) << c.x;
    }
    // The tree is 220 high, so 215 is inside it but below the last row.
    EXPECT_EQ(s.tree.hitTest(100, 215).flags, TVHT_NOWHERE);
    EXPECT_TRUE(isNull(s.tree.hitTest(100, 215).item));
    EXPECT_EQ(s.tree.hitTest(-5, y).flags, TVHT_NOWHERE);
    // New items of a check-box tree start unchecked.
    EXPECT_EQ(s.tree.getItemStateImage(s.alphaOne), 1);
}

// One row per notification: what the user or the program does, and what the parent is told.
TEST(TreeView, NotificationsToTheParent) {
    // The action runs first, then the codes are compared, then the optional check looks at the
    // details. A failed ASSERT inside a lambda leaves only that lambda, so the comparison still
    // runs.
    struct Row {
        const char* name;
        std::function<void(TreeScene&)> act;
        std::vector<int> codes;
        std::function<void(TreeScene&)> check;
    };
    const Row rows[] = {
        {"selection by program", [](TreeScene& s) { s.tree.selectItem(s.alphaTwo); }, {TVN_SELCHANGED},
         [](TreeScene& s) {
             const Note* n = s.parent.last(TVN_SELCHANGED);
             EXPECT_EQ(n->action, TVC_UNKNOWN);
             EXPECT_TRUE(isNull(n->oldItem.hItem));
             EXPECT_EQ(n->newItem.hItem, s.alphaTwo);
             EXPECT_EQ(n->newItem.lParam, 103);
             EXPECT_TRUE(s.tree.isExpanded(s.alpha));  // shown, without TVN_ITEMEXPANDED
         }},
        {"selection by mouse, then the click", [](TreeScene& s) { QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, s.labelPoint(s.beta)); },
         {TVN_SELCHANGED, NM_CLICK},
         [](TreeScene& s) {
             // The press has already selected the item when the click is reported, hence
             // TVN_SELCHANGED comes before NM_CLICK.
             EXPECT_EQ(s.parent.last(TVN_SELCHANGED)->action, TVC_BYMOUSE);
             EXPECT_EQ(s.tree.getSelectedItem(), s.beta);
         }},
        {"selection by keyboard",
         [](TreeScene& s) {
             s.tree.selectItem(s.alpha);
             s.clear();
             // Alpha is closed, so the next visible row below it is Beta and not a child of Alpha.
             QTest::keyClick(s.tree.getHWND(), Qt::Key_Down);
         },
         {TVN_SELCHANGED},
         [](TreeScene& s) {
             const Note* n = s.parent.last(TVN_SELCHANGED);
             EXPECT_EQ(n->action, TVC_BYKEYBOARD);
             EXPECT_EQ(n->oldItem.hItem, s.alpha);
             EXPECT_EQ(n->newItem.hItem, s.beta);
         }},
        {"expansion by the mark, not by the program",
         [](TreeScene& s) {
             // Opening and closing by program is part of the action and is not cleared, so the
             // code list also proves that it sends nothing.
             s.tree.expand(s.beta, TVE_EXPAND);
             s.tree.expand(s.beta, TVE_COLLAPSE);
             const Rect row = s.tree.getItemRect(s.alpha);
             // Half an indent from the left lies inside the mark slot of a root item. Such a click
             // is still reported as NM_CLICK but selects nothing.
             QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, QPoint(TreeControl::kIndent / 2, row.y + row.height / 2));
         },
         {TVN_ITEMEXPANDED, NM_CLICK},
         [](TreeScene& s) {
             EXPECT_EQ(s.parent.last(TVN_ITEMEXPANDED)->action, TVE_EXPAND);
             EXPECT_EQ(s.parent.last(TVN_ITEMEXPANDED)->newItem.hItem, s.alpha);
             EXPECT_TRUE(isNull(s.tree.getSelectedItem()));
         }},
        {"double click toggles after NM_DBLCLK",
         [](TreeScene& s) {
             // Selected beforehand so that the double click adds no TVN_SELCHANGED to the list.
             s.tree.selectItem(s.beta);
             s.clear();
             QTest::mouseDClick(s.viewport(), Qt::LeftButton, {}, s.labelPoint(s.beta));
         },
         {NM_CLICK, NM_DBLCLK, TVN_ITEMEXPANDED},
         [](TreeScene& s) { EXPECT_TRUE(s.tree.isExpanded(s.beta)); }},
        {"double click answered by the parent",
         [](TreeScene& s) {
             s.tree.selectItem(s.beta);
             s.parent.answers[NM_DBLCLK] = 1;
             s.clear();
             QTest::mouseDClick(s.viewport(), Qt::LeftButton, {}, s.labelPoint(s.beta));
         },
         {NM_CLICK, NM_DBLCLK},
         [](TreeScene& s) { EXPECT_FALSE(s.tree.isExpanded(s.beta)); }},
        {"right click selects nothing", [](TreeScene& s) { QTest::mouseClick(s.viewport(), Qt::RightButton, {}, s.labelPoint(s.beta)); },
         {NM_RCLICK}, [](TreeScene& s) { EXPECT_TRUE(isNull(s.tree.getSelectedItem())); }},
        {"Enter",
         [](TreeScene& s) {
             s.tree.selectItem(s.beta);
             s.clear();
             QTest::keyClick(s.tree.getHWND(), Qt::Key_Return);
         },
         {NM_RETURN}, nullptr},
        {"delete of a subtree, children first", [](TreeScene& s) { EXPECT_TRUE(s.tree.deleteItem(s.alpha)); },
         {TVN_DELETEITEM, TVN_DELETEITEM, TVN_DELETEITEM, TVN_DELETEITEM},
         [](TreeScene& s) {
             // The deepest item goes first: leaf 102, its parent 101, then 103, and 100 last.
             // Seven items less four leave three.
             std::vector<LPARAM> values;
             for (const Note& n : s.parent.notes) values.push_back(n.oldItem.lParam);
             EXPECT_EQ(values, (std::vector<LPARAM>{102, 101, 103, 100}));
             EXPECT_EQ(s.parent.notes[0].oldItem.hItem, s.alphaOneLeaf);
             EXPECT_EQ(s.tree.getCount(), 3);
         }},
        {"deleting the selected item selects nothing and tells no change",
         [](TreeScene& s) {
             // The selected item is a child of the one deleted, so the selection is lost through
             // its parent.
             s.tree.selectItem(s.betaOne);
             s.clear();
             s.tree.deleteItem(s.beta);
         },
         {TVN_DELETEITEM, TVN_DELETEITEM, TVN_DELETEITEM},
         [](TreeScene& s) { EXPECT_TRUE(isNull(s.tree.getSelectedItem())); }},
        {"label edit accepted",
         [](TreeScene& s) {
             // Set before editing starts, because the answer is looked up when the edit ends.
             s.parent.answers[TVN_ENDLABELEDIT] = 1;
             HWND editor = s.tree.editLabel(s.beta);
             ASSERT_NE(editor, nullptr);
             EXPECT_EQ(s.tree.getEditControl(), editor);
             EXPECT_EQ(getClassName(editor), "EDIT");
             // The typed text replaces "Beta" whole, so the result is "Gamma" and not both words
             // together; the editor opens with its text selected.
             QTest::keyClicks(editor, "Gamma");
             QTest::keyClick(editor, Qt::Key_Return);
         },
         {TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT},
         [](TreeScene& s) {
             EXPECT_EQ(s.parent.last(TVN_BEGINLABELEDIT)->text, "Beta");
             EXPECT_EQ(s.parent.last(TVN_ENDLABELEDIT)->text, "Gamma");
             EXPECT_EQ(s.tree.getItemText(s.beta), "Gamma");
             EXPECT_EQ(s.tree.getEditControl(), nullptr);
         }},
        {"label edit refused at the end",
         [](TreeScene& s) {
             // No answer is preset, so the end of the edit returns 0. The parent sees the new
             // text, but the item keeps the old one.
             HWND editor = s.tree.editLabel(s.beta);
             ASSERT_NE(editor, nullptr);
             QTest::keyClicks(editor, "Gamma");
             QTest::keyClick(editor, Qt::Key_Return);
         },
         {TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT},
         [](TreeScene& s) {
             EXPECT_EQ(s.parent.last(TVN_ENDLABELEDIT)->text, "Gamma");
             EXPECT_EQ(s.tree.getItemText(s.beta), "Beta");
         }},
        {"label edit refused at the start",
         [](TreeScene& s) {
             // Here 1 refuses, the reverse of its meaning at the end of an edit, and no editor is
             // created.
             s.parent.answers[TVN_BEGINLABELEDIT] = 1;
             EXPECT_EQ(s.tree.editLabel(s.beta), nullptr);
         },
         {TVN_BEGINLABELEDIT}, nullptr},
        {"label edit cancelled",
         [](TreeScene& s) {
             // The parent would accept a text, so it is the Escape key alone that keeps "Beta".
             s.parent.answers[TVN_ENDLABELEDIT] = 1;
             HWND editor = s.tree.editLabel(s.beta);
             ASSERT_NE(editor, nullptr);
             QTest::keyClicks(editor, "Gamma");
             QTest::keyClick(editor, Qt::Key_Escape);
         },
         {TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT},
         [](TreeScene& s) {
             EXPECT_FALSE(s.parent.last(TVN_ENDLABELEDIT)->text.has_value());
             EXPECT_EQ(s.tree.getItemText(s.beta), "Beta");
         }},
        {"label editing by F2",
         [](TreeScene& s) {
             s.tree.selectItem(s.beta);
             s.clear();
             QTest::keyClick(s.tree.getHWND(), Qt::Key_F2);
         },
         {TVN_BEGINLABELEDIT}, [](TreeScene& s) { EXPECT_NE(s.tree.getEditControl(), nullptr); }},
        {"check box toggled after NM_CLICK, and by Space",
         [](TreeScene& s) {
             s.tree.selectItem(s.beta);
             s.clear();
             const Rect row = s.tree.getItemRect(s.beta);
             // Beta is a root, so its check box begins after a single indent; 6 pixels further is
             // inside it.
             QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, QPoint(TreeControl::kIndent + 6, row.y + row.height / 2));
         },
         {NM_CLICK},
         [](TreeScene& s) {
             // The note still saw picture 1 while the item now has 2: the box switches only after
             // the parent has handled the click. Space then switches it back to 1.
             EXPECT_EQ(s.parent.last(NM_CLICK)->stateImage, 1);
             EXPECT_EQ(s.tree.getItemStateImage(s.beta), 2);
             QTest::keyClick(s.tree.getHWND(), Qt::Key_Space);
             EXPECT_EQ(s.tree.getItemStateImage(s.beta), 1);
         }},
        {"info tip filled by the parent",
         [](TreeScene& s) {
             s.parent.tip = "Two <maps>";
             const QPoint at = s.labelPoint(s.beta);
             // Sends the tool tip event directly instead of resting the pointer and waiting for
             // the hover delay.
             QHelpEvent help(QEvent::ToolTip, at, s.viewport()->mapToGlobal(at));
             QApplication::sendEvent(s.viewport(), &help);
         },
         {TVN_GETINFOTIP},
         [](TreeScene& s) {
             EXPECT_EQ(s.parent.last(TVN_GETINFOTIP)->newItem.hItem, s.beta);
             EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Two &lt;maps&gt;"))) << QToolTip::text().toStdString();
             // The tool tip belongs to the whole application and would otherwise outlive this row.
             QToolTip::hideText();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own scene, so selections, answers and open branches do not carry over
        // to the next.
        TreeScene s(10, 10, kPlainStyle);
        s.clear();
        row.act(s);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.parent.codes(), row.codes);
        if (row.check) row.check(s);
    }
}

TEST(TreeView, SingleExpandKeepsOneBranchOpen) {
    TreeScene s;  // the pane's own style: one branch open, full rows, hot tracking
    EXPECT_EQ(s.tree.getTreeStyle(), TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_SINGLEEXPAND | TVS_FULLROWSELECT);
    EXPECT_EQ(getWindowExStyle(s.tree.getHWND()), WS_EX_CLIENTEDGE);
    // Selecting an item opens its ancestors and the item itself, which the next selection then has
    // to close.
    s.tree.selectItem(s.alphaOne);
    EXPECT_TRUE(s.tree.isExpanded(s.alpha));
    EXPECT_TRUE(s.tree.isExpanded(s.alphaOne));
    s.clear();
    s.tree.selectItem(s.alphaTwo);  // same branch: Alpha stays open, "Alpha one" closes
    EXPECT_TRUE(s.tree.isExpanded(s.alpha));
    EXPECT_FALSE(s.tree.isExpanded(s.alphaOne));
    s.tree.selectItem(s.beta);
    EXPECT_FALSE(s.tree.isExpanded(s.alpha));
    EXPECT_TRUE(s.tree.isExpanded(s.beta));
    // In order: Alpha two selected, Alpha one closed, Beta selected, Alpha closed, Beta opened. A
    // closing also arrives as TVN_ITEMEXPANDED, and only the action tells it from an opening.
    EXPECT_EQ(s.parent.codes(), (std::vector<int>{TVN_SELCHANGED, TVN_ITEMEXPANDED, TVN_SELCHANGED,
                                                  TVN_ITEMEXPANDED, TVN_ITEMEXPANDED}));
    // Indexes the full list, which matches codes() only because no mouse move is recorded in this
    // test.
    EXPECT_EQ(s.parent.notes[3].action, TVE_COLLAPSE);
    EXPECT_EQ(s.parent.notes[3].newItem.hItem, s.alpha);
    EXPECT_EQ(s.parent.notes[4].action, TVE_EXPAND);
    EXPECT_EQ(s.parent.notes[4].newItem.hItem, s.beta);
}

TEST(TreeView, DestroyingTheWindowTellsNoDeletion) {
    TreeScene s;
    s.clear();
    s.tree.destroy();
    // Destroying the window drops the items silently, while deleteAllItems() below sends one note
    // for each item. A parent that frees data on TVN_DELETEITEM gets no call on this path.
    EXPECT_EQ(s.parent.count(TVN_DELETEITEM), 0);
    EXPECT_EQ(s.tree.getHWND(), nullptr);
    ASSERT_TRUE(s.tree.create(s.parent.getHWND()));
    // The new window does not carry the old control id, and the parent checks it on each
    // notification.
    setDlgCtrlId(s.tree.getHWND(), kTreeId);
    s.tree.insertRootItem("One");
    s.tree.insertRootItem("Two");
    s.tree.deleteAllItems();
    EXPECT_EQ(s.parent.count(TVN_DELETEITEM), 2);
    EXPECT_EQ(s.tree.getCount(), 0);
}

TEST(TreeView, ListenerDestroyedWhileSetUnsetsItself) {
    TreeView tree;
    {
        DropLog log;
        tree.setTreeListener(&log);
        EXPECT_EQ(tree.getTreeListener(), &log);
    }
    EXPECT_EQ(tree.getTreeListener(), nullptr);
    // Outlives the inner pane and is then set on the outer one. Declared after that one, it is
    // also destroyed before it while still set, so both orders of destruction are covered.
    DropLog kept;
    {
        TreeView shortLived;
        shortLived.setTreeListener(&kept);
    }  // the pane goes first: the listener forgets it
    tree.setTreeListener(&kept);
}

// The drag, driven by real mouse input over a tree placed at (200, 150) in its parent.
TEST(TreeView, DragOntoItems) {
    enum class End { Release, Deactivate, Escape };
    struct Case {
        const char* name;
        bool stateList;
        // Pointers to members, because the scene and its handles are created anew for each case
        // and do not exist when the table is built.
        TreeItemHandle TreeScene::*dragged;
        // The target under the pointer at the release; null member: empty space.
        TreeItemHandle TreeScene::*target;
        End end;
        bool reported;
        Qt::CursorShape cursorOverTarget;
    } cases[] = {
        {"onto an allowed item", false, &TreeScene::alphaTwo, &TreeScene::beta, End::Release, true, Qt::ArrowCursor},
        {"onto a child of the dragged item", true, &TreeScene::alpha, &TreeScene::alphaTwo, End::Release, false,
         Qt::ForbiddenCursor},
        {"onto itself", false, &TreeScene::beta, &TreeScene::beta, End::Release, false, Qt::ForbiddenCursor},
        {"over empty space", false, &TreeScene::alpha, nullptr, End::Release, false, Qt::ForbiddenCursor},
        {"ended by deactivation", false, &TreeScene::alphaTwo, &TreeScene::beta, End::Deactivate, false,
         Qt::ArrowCursor},
        {"ended by Esc", false, &TreeScene::alphaTwo, &TreeScene::beta, End::Escape, false, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset makes parent and tree coordinates differ, so a mix-up of the two would miss
        // the expected items.
        TreeScene s(200, 150);
        EXPECT_EQ(s.tree.getHWND()->pos(), QPoint(200, 150));
        // Declared after the scene, so it is destroyed first and has to take itself off the tree.
        DropLog log;
        log.pane = &s.tree;
        s.tree.setTreeListener(&log);
        if (c.stateList) {
            auto states = std::make_unique<ImageList>(16, 16);
            states->addStrip(pictures(3, 16));
            s.tree.setStateImageList(std::move(states));
        }
        s.tree.selectItem(s.alphaTwo);  // opens Alpha
        QCoreApplication::processEvents();
        const TreeItemHandle dragged = s.*c.dragged;
        const TreeItemHandle target = c.target ? s.*c.target : TreeItemHandle{};
        QWidget* viewport = s.viewport();
        const QPoint start = s.labelPoint(dragged);
        // The point (120, 205) is inside the tree, below its last row. On an item the pointer
        // stays on the label, 6 pixels further right.
        const QPoint end = c.target ? s.labelPoint(target) + QPoint(6, 0) : QPoint(120, 205);
        s.clear();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // Taken after the press, so that only the three moves below are counted.
        const int movesBefore = s.parent.count(NM_MOUSEMOVE_EVENT);
        // Goes 2 pixels beyond the distance Qt requires before a press becomes a drag.
        QTest::mouseMove(viewport, start + QPoint(QApplication::startDragDistance() + 2, 0));
        ASSERT_EQ(s.parent.count(TVN_BEGINDRAG), 1);
        EXPECT_EQ(s.parent.last(TVN_BEGINDRAG)->newItem.hItem, dragged);
        // The reported position is where the button went down, not where the pointer was once the
        // drag was recognised.
        EXPECT_EQ(s.parent.last(TVN_BEGINDRAG)->drag, start);
        ASSERT_TRUE(s.tree.isDragging());
        EXPECT_EQ(s.tree.getDraggedItem(), dragged);
        ASSERT_NE(s.tree.getDragImageList(), nullptr);
        const QImage* picture = s.tree.getDragImageList()->getImage(0);
        ASSERT_NE(picture, nullptr);
        if (c.stateList) {
            // With a state list the drag picture has the height of its 16 pixel pictures and is at
            // least two of them wide; without one it is as high as the item's row.
            EXPECT_EQ(picture->height(), 16);
            EXPECT_GE(picture->width(), 32);
            EXPECT_EQ(qAlpha(picture->pixel(picture->width() - 1, 0)), 0);  // the mask colour
        } else {
            EXPECT_EQ(picture->height(), s.tree.getItemRect(dragged).height);
        }
        QTest::mouseMove(viewport, (start + end) / 2);
        QTest::mouseMove(viewport, end);
        // The item under the pointer is the drop target (over nothing: the dragged item).
        EXPECT_EQ(s.tree.getDropTarget(), c.target ? target : dragged);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), c.cursorOverTarget);
        // Every move over the tree is event 1 to the parent.
        EXPECT_EQ(s.parent.count(NM_MOUSEMOVE_EVENT) - movesBefore, 3);
        if (c.end == End::Deactivate) {
            // Activating another window ends the drag. The tree's own window is activated again
            // afterwards, so the release below reaches a tree in its normal state.
            RecordingWindow other;
            ASSERT_TRUE(other.createWindow());
            showActive(other.getHWND(), 100, 100);
            EXPECT_FALSE(s.tree.isDragging());
            s.parent.getHWND()->activateWindow();
            (void)QTest::qWaitForWindowActive(s.parent.getHWND());
        } else if (c.end == End::Escape) {
            QTest::keyClick(s.tree.getHWND(), Qt::Key_Escape);
            EXPECT_FALSE(s.tree.isDragging());
        }
        // Sent in every case: a drag that has already ended must not report a drop when the button
        // comes up later.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
        if (c.reported) {
            ASSERT_EQ(log.drops.size(), 1u);
            EXPECT_EQ(log.drops[0], std::make_pair(dragged, target));
            // The pane has left its dragging state before it calls the listener, so the listener
            // can change the tree without a drag in progress.
            EXPECT_FALSE(log.draggingDuringCall);
        } else {
            EXPECT_TRUE(log.drops.empty());
        }
        // From here on the same end state is required however the drag finished: no drop target,
        // no drag picture and no cursor override left behind.
        EXPECT_FALSE(s.tree.isDragging());
        EXPECT_TRUE(isNull(s.tree.getDropTarget()));
        EXPECT_EQ(s.tree.getDragImageList(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(s.parent.count(NM_CLICK), 0);  // a drag is no click
        EXPECT_EQ(s.tree.getSelectedItem(), s.alphaTwo);  // and selects nothing by dragging
    }
}

TEST(TreeView, NoDragWithDisabledDragDrop) {
    // Beta is a root and has a row without opening anything, so the scene needs no further
    // preparation.
    TreeScene s(10, 10, TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS);
    const QPoint start = s.labelPoint(s.beta);
    QTest::mousePress(s.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(s.viewport(), start + QPoint(30, 0));
    QTest::mouseRelease(s.viewport(), Qt::LeftButton, {}, start + QPoint(30, 0));
    EXPECT_EQ(s.parent.count(TVN_BEGINDRAG), 0);
    // Without dragging, the same 30 pixel movement ends as an ordinary click.
    EXPECT_EQ(s.parent.count(NM_CLICK), 1);
}

// The gallery's tree section without text: the selected row in the button grey, the drop
// target's row in the highlight colour (both across the whole row), and the state pictures.
TEST(TreeView, GallerySectionShowsItsStates) {
    QImage picture;
    ASSERT_FALSE(toolkit_gallery::renderTreeSection({false, true}, picture).has_value());
    ASSERT_EQ(picture.size(), QSize(toolkit_gallery::kTreeSectionWidth, toolkit_gallery::kTreeSectionHeight));
    const QPalette palette = QApplication::palette();
    const QRgb highlight = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb selected = palette.color(QPalette::Midlight).rgb();
    int highlightRows = 0, selectedRows = 0, firstSelected = -1, firstHighlight = -1;
    for (int y = 0; y < picture.height(); ++y) {
        // Samples one column far to the right, where a row has its colour only if it is filled
        // across the whole width.
        const QRgb pixel = picture.pixel(240, y);
        // The counter goes up only on a matching pixel, and its first match stores y as the top of
        // the row.
        if (pixel == highlight && ++highlightRows == 1) firstHighlight = y;
        if (pixel == selected && ++selectedRows == 1) firstSelected = y;
    }
    const int row = highlightRows;
    // Also guards the checks below: with no coloured row at all both counts would be 0 and both
    // starts -1, and the equalities would hold for an empty picture.
    EXPECT_GE(row, 16);
    EXPECT_EQ(selectedRows, row);
    // The row height is taken from the picture itself, so the distance is given in rows and holds
    // for other font heights.
    EXPECT_EQ(firstHighlight - firstSelected, 3 * row);  // "Room A", then three rows to "Town"
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0xB0, 0xB0, 0xB0));
    int folderPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) folderPixels += picture.pixel(x, y) == qRgb(0xE8, 0xB8, 0x40);
    // One picture holds 12 * 7 = 84 pixels of this colour, so eight rows give 672. A row without
    // its picture, or one partly covered, changes the sum.
    EXPECT_EQ(folderPixels, 8 * 12 * 7);  // state picture 1 on all eight rows; picture 0 never
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ASSERT_NE(picture.pixel(x, y), qRgb(0xD0, 0x30, 0x30));
}

}  // namespace
}  // namespace tree_view_test
