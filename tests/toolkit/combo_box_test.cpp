/*
 * Tests a plain combo box and a light one that reads its items from an adapter, mostly with the
 * same calls, so that their shared behaviour and their differences both show. Clicks, keys and
 * wheel events go to the real Qt widget, and the parent window records the resulting WM_COMMAND
 * messages in order. The light combo fills its native list only when the user reaches for it; its
 * index, text and searches work from the adapter before that. A scene is declared before its
 * combos, so the parent window outlives them.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "toolkit/combo_box.h"
#include "toolkit/combo_list_model.h"
#include "toolkit/text_shaping.h"
#include "media/graphics.h"
#include "media/log_font.h"
#include "toolkit_test_support.h"

namespace combo_box_test {
namespace {

using namespace toolkit_test;

// Reduces the recorded traffic to the notification codes, the high word of wParam, in the order
// they arrived. Tests call clear after their setup so that only the codes of the tested gesture
// remain.
class ComboParent : public RecordingWindow {
public:
    std::vector<int> comboCodes() const {
        std::vector<int> codes;
        for (const Received& m : messages) {
            if (m.code == WM_COMMAND) codes.push_back(hiWord(m.wParam));
        }
        return codes;
    }
    void clear() {
        messages.clear();
        notified.clear();
    }
};

// An editable combo (its style without CBS_DROPDOWNLIST) that counts the colour requests.
template <typename Base>
class CountingCombo : public Base {
public:
    explicit CountingCombo(bool editable = false) : editableStyle(editable) {
        if (editable) this->setEditable(true);
    }
    int getComboStyle() const override {
        const int style = Base::getComboStyle();
        // The two low bits hold one number and not two flags: CBS_DROPDOWNLIST is 3 and
        // CBS_DROPDOWN is 2. They must be cleared first, since 3 | 2 would still be the drop-down
        // list.
        return editableStyle ? (style & ~3) | static_cast<int>(CBS_DROPDOWN) : style;
    }
    // Counts the request and still passes it on, so the combo answers with its colours as usual.
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CTLCOLORLISTBOX) ++listColorRequests;
        if (message == WM_CTLCOLOREDIT) ++editColorRequests;
        return Base::windowProc(window, message, wParam, lParam);
    }
    bool editableStyle;
    int listColorRequests = 0;
    int editColorRequests = 0;
};

struct ComboScene {
    ComboScene() { EXPECT_TRUE(parent.createWindow()); }
    // The control id is 7, which the notification test looks for in the low word of wParam.
    void create(ComboBox& combo, int x = 10, int y = 10, int width = 160, int height = 100) {
        ASSERT_TRUE(combo.create(parent.getHWND(), 7, x, y, width, height));
        showActive(parent.getHWND());
    }
    void open(ComboBox& combo) {
        QTest::mouseClick(combo.getHWND(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        // The popup may appear only after further events, so this keeps processing them for up to
        // a second.
        QTRY_VERIFY_WITH_TIMEOUT(combo.isListShown(), 1000);
    }
    static QAbstractItemView* list(ComboBox& combo) { return combo.getComboWidget()->view(); }
    ComboParent parent;
};

void addItems(ComboBox& combo, std::initializer_list<const char*> texts) {
    for (const char* text : texts) combo.addItem(text);
}

// The caller gives the adapter to a combo with setListAdapter, and the combo deletes it.
DefaultListAdapter* numberedAdapter(int count) {
    auto* adapter = new DefaultListAdapter;
    for (int i = 0; i < count; ++i) adapter->add(ListItem("Item " + std::to_string(i), i));
    return adapter;
}

// The combos ask for a height of 100 and get a face of 20. Adding items leaves the selection at
// -1, and an index outside the list reads as empty text.
TEST(ComboBox, FaceIsTwentyHighAndItemsSelectNothing) {
    ComboScene s;
    ComboBox plain;
    ComboBoxLight light;
    s.create(plain);
    s.create(light, 10, 40);
    for (ComboBox* combo : {static_cast<ComboBox*>(&plain), static_cast<ComboBox*>(&light)}) {
        addItems(*combo, {"Alpha", "Beta", "Gamma"});
        EXPECT_EQ(combo->getHeight(), 20);
        EXPECT_EQ(combo->getItemCount(), 3);
        EXPECT_EQ(combo->getSelectedIndex(), -1);
        EXPECT_EQ(combo->getText(), "");
        EXPECT_EQ(combo->getItemText(1), "Beta");
        EXPECT_EQ(combo->getItemText(3), "");
        EXPECT_EQ(combo->getItemText(-1), "");
        EXPECT_EQ(combo->getItemData(1), 0);  // never set
        EXPECT_EQ(combo->findItemData(42), -1);
        EXPECT_TRUE(combo->setItemData(2, 42));
        EXPECT_EQ(combo->findItemData(42), 2);
        combo->setSelectedIndex(2);
        EXPECT_EQ(combo->getSelectedIndex(), 2);
        EXPECT_EQ(combo->getText(), "Gamma");
        EXPECT_EQ(combo->getSelectedItemData(), 42);
    }
    EXPECT_TRUE(s.parent.comboCodes().empty()) << "item operations notify nothing";
    // Data that was never set reads as 0, yet a search for 0 in a combo without items must give -1
    // and not an index.
    ComboBox empty;
    s.create(empty, 10, 70);
    EXPECT_EQ(empty.findItemData(0), -1);
}

TEST(ComboBox, IndexesOutsideTheList) {
    struct Case {
        bool light;
        int index;
        int expectedSelection;
    } cases[] = {
        {false, 5, -1}, {false, -1, -1}, {false, 0, 0},
        // A light combo ignores an index outside its adapter, -1 included.
        {true, 5, 1}, {true, -1, 1}, {true, 0, 0},
    };
    for (const Case& c : cases) {
        ComboScene s;
        ComboBox plain;
        ComboBoxLight light;
        ComboBox& combo = c.light ? static_cast<ComboBox&>(light) : plain;
        s.create(combo);
        addItems(combo, {"a", "b", "c"});
        // Starting from 1 keeps the outcomes apart: -1 means the selection was cleared, 1 that the
        // call was ignored, 0 that it moved.
        combo.setSelectedIndex(1);
        combo.setSelectedIndex(c.index);
        EXPECT_EQ(combo.getSelectedIndex(), c.expectedSelection) << c.light << " " << c.index;
    }
    ComboScene s;
    ComboBox plain;
    s.create(plain);
    addItems(plain, {"a", "b"});
    // Index -1 appends, so "z" lands at 2 behind "a" and "b", while 9 lies past the end and is
    // refused. After "first" goes in at 0 there are four items, and deleting one returns the 3
    // that are left.
    EXPECT_EQ(plain.insertItem("z", -1), 2);
    EXPECT_EQ(plain.insertItem("y", 9), CB_ERR);
    EXPECT_EQ(plain.insertItem("first", 0), 0);
    EXPECT_EQ(plain.deleteItem(7), CB_ERR);
    EXPECT_EQ(plain.deleteItem(0), 3);
    // An index outside the list gives CB_ERR, unlike an existing item without data, which gives 0.
    EXPECT_EQ(plain.getItemData(9), CB_ERR);
    EXPECT_EQ(plain.getSelectedIndex(), -1);
}

TEST(ComboBox, ExactSearchMatchesTheWholeTextIgnoringCase) {
    // The first match wins even if a later one fits letter for letter: "Sword" finds "sword" at 1
    // and not "Sword" at 2. "Long Sword" does not count, because the whole text must match, and an
    // empty text finds only an empty item.
    struct Case {
        std::initializer_list<const char*> items;
        const char* text;
        int exact;
    } cases[] = {
        {{"Long Sword", "sword", "Sword"}, "Sword", 1},
        {{"Long Sword", "Sword"}, "SWORD", 1},
        {{"Long Sword", "Shortsword"}, "Sword", -1},
        {{"Axe", "", "Bow"}, "", 1},
        {{"Axe", "Bow"}, "", -1},
        {{"Ｓｗｏｒｄ", "剣"}, "剣", 1},
    };
    for (const Case& c : cases) {
        for (bool light : {false, true}) {
            ComboScene s;
            ComboBox plain;
            ComboBoxLight lightCombo;
            ComboBox& combo = light ? static_cast<ComboBox&>(lightCombo) : plain;
            s.create(combo);
            addItems(combo, c.items);
            combo.setSelectedIndex(0);
            EXPECT_EQ(combo.findStringExact(c.text), c.exact) << c.text << " light " << light;
            EXPECT_EQ(combo.selectString(c.text), c.exact >= 0);
            EXPECT_EQ(combo.getSelectedIndex(), c.exact >= 0 ? c.exact : 0) << "the selection stays without a match";
            // The window message must agree with the method. A start of -1 searches from the top,
            // and the result for no match is -1 in both.
            EXPECT_EQ(sendMessage(combo.getHWND(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(c.text)),
                      c.exact);
        }
    }
}

// Unlike the exact search, this one minds the case and looks inside the text. From 1, "Sword"
// passes over "sword" and stops at 2; from 2, "sword" wraps round to 1. The start item itself is
// included, and a start of -1 or 99 begins at the top.
TEST(ComboBoxLight, FindStringIsASubstringSearchFromStartWrapping) {
    struct Case {
        const char* text;
        int start;
        int expected;
    } cases[] = {
        {"Sword", 0, 0}, {"Sword", 1, 2}, {"Sword", -1, 0},  {"sword", 2, 1},
        {"Axe", 0, -1},  {"", 0, 0},      {"Sword", 99, 0}, {"ong", 1, 0},
    };
    ComboScene s;
    ComboBoxLight combo;
    s.create(combo);
    addItems(combo, {"Long Sword", "sword", "Sword"});
    for (const Case& c : cases) {
        EXPECT_EQ(combo.findString(c.text, c.start), c.expected) << c.text << " from " << c.start;
    }
    // The plain combo's findString is the exact search from start.
    ComboBox plain;
    // Here "SWORD" from 1 passes over "Long Sword", which only contains the word, and finds
    // "sword" at 2. From 0 it finds item 0, so the start item is included.
    s.create(plain, 10, 40);
    addItems(plain, {"Sword", "Long Sword", "sword"});
    EXPECT_EQ(plain.findString("SWORD", 1), 2);
    EXPECT_EQ(plain.findString("SWORD", 0), 0);
}

TEST(ComboBoxLight, AddingToAnotherAdapterIsRefused) {
    ComboScene s;
    ComboBoxLight combo;
    s.create(combo);
    // The adapter holds pointers to strings made with new, not the combo's own kind of item, so
    // addItem cannot extend it and returns CB_ERR.
    auto* strings = new ArrayAdapter<std::string>;
    strings->add(new std::string("kept"));
    combo.setListAdapter(strings);
    EXPECT_EQ(combo.getListAdapter(), strings);
    EXPECT_EQ(combo.addItem("refused"), CB_ERR);
    EXPECT_EQ(strings->getCount(), 1);
    EXPECT_EQ(combo.getItemText(0), "kept");
    // Inserting and deleting are left to the adapter's owner.
    EXPECT_EQ(combo.insertItem("x", 0), 0);
    EXPECT_EQ(combo.deleteItem(0), 0);
    // The zeros above are no sign of success: the adapter still holds its single string.
    EXPECT_EQ(combo.getItemCount(), 1);
}

TEST(ComboBoxLight, NativeListStaysEmptyUntilOpenedWheeledOrKeyed) {
    enum class Gesture { Open, Wheel, Key, None };
    for (Gesture gesture : {Gesture::Open, Gesture::Wheel, Gesture::Key, Gesture::None}) {
        ComboScene s;
        CountingCombo<ComboBoxLight> combo;
        s.create(combo);
        combo.setListAdapter(numberedAdapter(5000));
        // Selecting and reading the text work from the adapter alone, so the native list still has
        // 0 rows afterwards.
        combo.setSelectedIndex(4321);
        EXPECT_EQ(combo.getComboWidget()->count(), 0);
        EXPECT_EQ(combo.getText(), "Item 4321");
        QWidget* face = combo.getHWND();
        switch (gesture) {
        case Gesture::Open:
            s.open(combo);
            EXPECT_EQ(combo.listColorRequests, 1);
            // Filling the list on opening must also carry the selection over, or the popup would
            // start at the wrong row.
            EXPECT_EQ(ComboScene::list(combo)->currentIndex().row(), 4321);
            break;
        case Gesture::Wheel: {
            // An angle of -120 is one wheel notch downwards, which moves the selection from 4321
            // to 4322.
            QWheelEvent wheel(QPointF(20, 10), QPointF(face->mapToGlobal(QPoint(20, 10))), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(face, &wheel);
            break;
        }
        case Gesture::Key:
            face->setFocus();
            QTest::keyClick(face, Qt::Key_Down);
            break;
        case Gesture::None:
            break;
        }
        EXPECT_EQ(combo.getComboWidget()->count(), gesture == Gesture::None ? 0 : 5000);
        // Dirty means that the native list does not yet match the adapter; filling it with the
        // 5000 rows clears the mark.
        EXPECT_EQ(combo.isDirty(), gesture == Gesture::None);
        const int expected = gesture == Gesture::Wheel || gesture == Gesture::Key ? 4322 : 4321;
        EXPECT_EQ(combo.getSelectedIndex(), expected);
        // The number given to ListItem is not the item's data: item 4000 was built with 4000 and
        // still reads 0.
        EXPECT_EQ(combo.getItemData(4000), 0);
    }
}

// An opened list frames its codes with CBN_DROPDOWN and CBN_CLOSEUP, and CBN_SELCHANGE comes
// before CBN_SELENDOK, only if the row changed. A key or wheel step on the closed face sends
// CBN_SELCHANGE alone. Both kinds of combo must send the same codes.
TEST(ComboBox, NotificationOrder) {
    enum class Action { PickOther, PickSame, Dismiss, KeyOnClosed, WheelOnClosed };
    struct Case {
        Action action;
        std::vector<int> codes;
    } cases[] = {
        {Action::PickOther, {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
        {Action::PickSame, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}},
        {Action::Dismiss, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
        {Action::KeyOnClosed, {CBN_SELCHANGE}},
        {Action::WheelOnClosed, {CBN_SELCHANGE}},
    };
    for (const Case& c : cases) {
        for (bool light : {false, true}) {
            ComboScene s;
            ComboBox plain;
            ComboBoxLight lightCombo;
            ComboBox& combo = light ? static_cast<ComboBox&>(lightCombo) : plain;
            s.create(combo);
            addItems(combo, {"a", "b", "c"});
            combo.setSelectedIndex(1);
            // Drops what creation and setup sent, so the list compared below begins with the
            // gesture.
            s.parent.clear();
            QWidget* face = combo.getHWND();
            switch (c.action) {
            case Action::PickOther:
            case Action::PickSame:
            case Action::Dismiss: {
                s.open(combo);
                QAbstractItemView* view = ComboScene::list(combo);
                // Down moves from row 1 to row 2 inside the open list, and Return then accepts it.
                // Without the Down key, Return picks the row that was already selected.
                if (c.action == Action::PickOther) QTest::keyClick(view, Qt::Key_Down);
                QTest::keyClick(view, c.action == Action::Dismiss ? Qt::Key_Escape : Qt::Key_Return);
                break;
            }
            case Action::KeyOnClosed:
                face->setFocus();
                QTest::keyClick(face, Qt::Key_Down);
                break;
            case Action::WheelOnClosed: {
                QWheelEvent wheel(QPointF(20, 10), QPointF(face->mapToGlobal(QPoint(20, 10))), QPoint(),
                                  QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(face, &wheel);
                break;
            }
            }
            // Lets events that are still queued after the popup closes run before the codes are
            // read.
            QCoreApplication::processEvents();
            EXPECT_EQ(s.parent.comboCodes(), c.codes) << static_cast<int>(c.action) << " light " << light;
            EXPECT_FALSE(combo.isListShown());
            const int expected = c.action == Action::PickSame || c.action == Action::Dismiss ? 1 : 2;
            EXPECT_EQ(combo.getSelectedIndex(), expected);
            for (const Received& m : s.parent.messages) {
                if (m.code == WM_COMMAND) {
                    EXPECT_EQ(loWord(m.wParam), 7);
                    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(face));
                }
            }
        }
    }
}

TEST(ComboBox, EditableComboReportsEnterAndTyping) {
    struct Listener : EventListener {
        void onEvent(EventObject& event) override { ids.push_back(event.getId()); }
        std::vector<int> ids;
    };
    ComboScene s;
    // Editable is asked for in the constructor, before create, so the edit field exists as soon as
    // the window does.
    CountingCombo<ComboBox> combo(true);
    s.create(combo);
    addItems(combo, {"north", "south"});
    Listener listener;
    combo.addEventListener(&listener);
    QLineEdit* edit = combo.getComboWidget()->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(combo.getTextField().getHWND(), edit);
    EXPECT_EQ(getClassName(edit), "EDIT");
    edit->setFocus();
    // Cleared after the focus change, so only the typing is counted: two letters, two
    // CBN_EDITCHANGE.
    s.parent.clear();
    QTest::keyClicks(edit, "we");
    EXPECT_EQ(combo.getText(), "we");
    EXPECT_EQ(s.parent.comboCodes(), (std::vector<int>{CBN_EDITCHANGE, CBN_EDITCHANGE}));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(std::count(listener.ids.begin(), listener.ids.end(), NM_RETURN), 1);
    // A Qt combo box normally adds the typed text to its list on Enter. Here Enter must reach the
    // listener as NM_RETURN and leave the two items alone.
    EXPECT_EQ(combo.getItemCount(), 2) << "Enter adds no item";
    EXPECT_EQ(combo.getText(), "we");
    EXPECT_EQ(sendMessage(edit, WM_GETDLGCODE), 0x83);
    // The edit asks the combo for its colours as it paints; the combo answers with its own.
    combo.setBackgroundColor(0x203040);
    edit->repaint();
    EXPECT_GT(combo.editColorRequests, 0);
    // The COLORREF 0x203040 has red in its low byte, so red is 0x40 and blue 0x20.
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0x40, 0x30, 0x20));
}

TEST(ComboBox, ListIsAsWideAsTheWidestTextPlusTheScrollBar) {
    ComboScene s;
    CountingCombo<ComboBox> combo;
    s.create(combo, 10, 10, 80, 100);
    addItems(combo, {"short", "a considerably longer item text than the face"});
    s.open(combo);
    // One request for the list's colours belongs to one opening; the 3 at the end of the test
    // matches its three openings.
    EXPECT_EQ(combo.listColorRequests, 1);
    const int widest = combo.getDropDownWidth();
    EXPECT_GT(widest, 80);
    const int scrollBar = combo.getComboWidget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The measured width covers the text alone, so the popup window must add the scroll bar to it.
    EXPECT_GE(ComboScene::list(combo)->window()->width(), widest + scrollBar);
    // (100 + 120 - 20) / item height rows at most.
    const int rowHeight = ComboScene::list(combo)->sizeHintForRow(0);
    EXPECT_EQ(combo.getComboWidget()->maxVisibleItems(), 200 / rowHeight);
    combo.getComboWidget()->hidePopup();
    QCoreApplication::processEvents();
    // Measured once: a longer item added later does not widen the list until removeAllItems.
    combo.addItem("an even longer item text than the considerably longer one before");
    s.open(combo);
    EXPECT_EQ(combo.getDropDownWidth(), widest);
    combo.getComboWidget()->hidePopup();
    combo.removeAllItems();
    // Removing the items also forgets the measured width, so the next opening measures again.
    EXPECT_EQ(combo.getDropDownWidth(), 0);
    addItems(combo, {"an even longer item text than the considerably longer one before"});
    s.open(combo);
    EXPECT_GT(combo.getDropDownWidth(), widest);
    EXPECT_EQ(combo.listColorRequests, 3);
    combo.getComboWidget()->hidePopup();
}

// Rows and texts reach the model by different ways: the row count changes only with resetRows,
// while a text is fetched from the adapter at the moment it is asked for. The model may therefore
// hold 3 rows while the adapter has 2, and such a row reads as empty.
TEST(ComboBoxLight, ListModelReadsTheAdapterWhenAsked) {
    class FailingAdapter : public DefaultListAdapter {
    public:
        std::string getItemText(int index) const override {
            // A failing record must cost only its own text; the exception may not travel on into
            // Qt's view code.
            if (index == 1) throw std::runtime_error("broken record");
            return DefaultListAdapter::getItemText(index);
        }
    };
    FailingAdapter adapter;
    adapter.add(ListItem("zero", 0));
    adapter.add(ListItem("one", 1));
    AdapterListModel model(nullptr);
    model.setAdapter(&adapter);
    EXPECT_EQ(model.rowCount(), 0);
    model.resetRows(3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "zero");
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "") << "an exception reads as empty";
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), "") << "past the adapter's count";
    adapter.add(ListItem("two", 2));
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), "two") << "read when asked, not copied";
}

TEST(ComboBoxLight, RemoveAllItemsAndAdapterOwnership) {
    // Keeps a count of living objects in the test's own variable, so deletion by the adapter can
    // be seen from outside.
    struct Counted {
        explicit Counted(int* alive) : alive(alive) { ++*alive; }
        ~Counted() { --*alive; }
        std::string getName() const { return "counted"; }
        int* alive;
    };
    int alive = 0;
    {
        // The inner block ends the combo's life before the last check of the count.
        ComboScene s;
        ComboBoxLight combo;
        s.create(combo);
        auto* adapter = new ArrayAdapter<Counted>;
        adapter->add(new Counted(&alive));
        combo.setListAdapter(adapter);
        EXPECT_EQ(alive, 1);
        // Opening fills the native list from this adapter, so the replacement below happens while
        // rows of the old one are in place and must mark the list dirty again.
        s.open(combo);
        combo.getComboWidget()->hidePopup();
        combo.setListAdapter(numberedAdapter(3));
        EXPECT_EQ(alive, 0) << "the replaced adapter is deleted";
        EXPECT_TRUE(combo.isDirty());
        combo.setSelectedIndex(2);
        combo.removeAllItems();
        EXPECT_EQ(combo.getItemCount(), 0);
        EXPECT_EQ(combo.getSelectedIndex(), -1);
        // The adapter now set is a DefaultListAdapter, so addItem is accepted again, and numbering
        // restarts at 0.
        EXPECT_EQ(combo.addItem("new"), 0);
        EXPECT_EQ(combo.getItemText(0), "new");
        combo.setListAdapter(new ArrayAdapter<Counted>);
        static_cast<ArrayAdapter<Counted>*>(combo.getListAdapter())->add(new Counted(&alive));
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0) << "the combo deletes its adapter";
}

}  // namespace

// The drawing code's measure of the widest text, shaped as painting shapes it.
int drawnWidest(const std::vector<std::string>& texts) {
    // Nothing is drawn, so one pixel is enough. The font is a default LogFont, matching combos
    // whose font was never set, and a list without texts gives 0.
    Graphics surface(1, 1);
    surface.setFont(LogFont{});
    int widest = 0;
    for (const std::string& text : texts) widest = std::max(widest, surface.getStringWidthA(text));
    return widest;
}

// The list is measured and drawn unshaped until an item holds a mark; the width stays the one
// the drawing code measures.
TEST(ComboBoxLight, ListIsUnshapedUntilAnItemHoldsAMark) {
    // Kerning in "AVAWAY", the tab and the letters "ffi" are places where shaping can change a
    // width, so equal widths below are a real test of the unshaped way.
    const std::vector<std::string> plain = {"0042: Ironwood", "0043: \xE3\x81\xAF\xE3\x81\x8C\xE3\x81\xAD AVAWAY",
                                            "tab\tseparated", "\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBE\x85 ffi"};
    // The lambda is called on the spot, so the extended copy can be const.
    const std::vector<std::string> marked = [&plain] {
        std::vector<std::string> texts = plain;
        texts.push_back("\xE3\x81\x8B\xE3\x82\x99 e\xCC\x81 a considerably longer text");
        return texts;
    }();
    for (const auto* texts : {&plain, &marked}) {
        ComboScene s;
        ComboBoxLight combo;
        s.create(combo);
        auto* adapter = new DefaultListAdapter;
        for (const std::string& text : *texts) adapter->add(ListItem(text, 0));
        combo.setListAdapter(adapter);
        s.open(combo);
        // The widget is handed out as a Qt combo box, so its shaping side has to be reached by a
        // cast at run time.
        auto* widget = dynamic_cast<TextShaping*>(combo.getComboWidget());
        ASSERT_NE(widget, nullptr);
        // The loop runs over pointers, so comparing addresses tells which list is in use: shaping
        // must be on for the marked list only.
        EXPECT_EQ(widget->isShapingText(), texts == &marked);
        EXPECT_EQ(combo.getDropDownWidth(), drawnWidest(*texts));
        combo.getComboWidget()->hidePopup();
    }
}

// The width is measured once and kept, but the need for shaping must be looked at again after an
// item is added. The same widget serves both openings, so the pointer from the first stays in use.
TEST(ComboBox, AMarkAddedAfterTheFirstOpeningBringsShapingBack) {
    ComboScene s;
    ComboBox combo;
    s.create(combo);
    addItems(combo, {"one", "two"});
    s.open(combo);
    auto* widget = dynamic_cast<TextShaping*>(combo.getComboWidget());
    EXPECT_FALSE(widget->isShapingText());
    combo.getComboWidget()->hidePopup();
    QCoreApplication::processEvents();
    combo.addItem("e\xCC\x81");
    s.open(combo);
    EXPECT_TRUE(widget->isShapingText());
    combo.getComboWidget()->hidePopup();
}

}  // namespace combo_box_test
