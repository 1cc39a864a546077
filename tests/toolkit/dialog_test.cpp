/*
 * Runs dialogs and property sheets in their real modal loops and checks how they end, how they
 * answer keys and clicks, and what is left of their windows afterwards. Showing a modal dialog
 * blocks the caller, so the user's part is queued first, through a polling timer for dialogs or a
 * single-shot timer for sheets, and runs inside the loop. That part copies window state into local
 * variables before it closes the window; the checks after the call read those and the counters
 * kept in the dialog or page objects. It also has to end the run itself, or the call would not
 * return.
 */
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "toolkit/check_box.h"
#include "toolkit/dialog.h"
#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/property_sheet.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"
#include "toolkit/window_registry.h"
#include "toolkit_test_support.h"

namespace dialog_test {
namespace {

using namespace toolkit_test;

// A dialog with OK / Cancel / Apply on a 400 x 300 client area; `whenShown` runs once the modal
// loop is up.
class TestDialog : public Dialog {
public:
    bool onInitDialog() override {
        // The size is set before the buttons are made; the layout test reckons their places from a
        // client width of 400.
        m_hWnd->resize(400, 300);
        createButtons(mask);
        field.create(m_hWnd, "field", 10, 10, 80, 20);
        ++inits;
        return true;
    }
    bool onOk() override {
        ++oks;
        // False keeps the dialog open. The counter goes up either way, so refused presses are
        // counted too.
        return allowOk;
    }
    bool onFilesDropped(std::vector<std::string>& names) override {
        dropped = names;
        return true;
    }
    // Read in onInitDialog, so a test has to change it before the dialog is shown.
    int mask = OkId | CancelId | ApplyId;
    bool allowOk = true;
    int inits = 0;
    int oks = 0;
    std::vector<std::string> dropped;
    Button field;
};

// Runs fn once the modal dialog is showing.
void whenShown(Dialog& dialog, std::function<void()> fn) {
    // The timer fires in the thread that calls whenShown, so fn runs there too. The dialog is
    // captured by reference and has to live until its window shows.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&dialog, fn, timer] {
        if (!dialog.getHWND() || !dialog.getHWND()->isVisible()) return;
        // Stopped before the wait and fn, both of which can process events; a timer still running
        // would call fn again from inside itself.
        timer->stop();
        timer->deleteLater();
        (void)QTest::qWaitForWindowExposed(dialog.getHWND());
        fn();
    });
    timer->start(1);
}

void click(Button& button) { QTest::mouseClick(button.getHWND(), Qt::LeftButton, {}, QPoint(10, 10)); }

TEST(Dialogs, ModalResultsFollowTheWayTheDialogEnded) {
    struct Case {
        const char* name;
        std::function<void(TestDialog&)> end;
        bool expected;
    };
    const Case cases[] = {
        {"OK", [](TestDialog& d) { click(d.getOkButton()); }, true},
        {"Cancel", [](TestDialog& d) { click(d.getCancelButton()); }, false},
        {"close box", [](TestDialog& d) { d.getHWND()->close(); }, false},
    };
    for (const Case& c : cases) {
        TestDialog dialog;
        whenShown(dialog, [&] { c.end(dialog); });
        EXPECT_EQ(Dialog::showModal(nullptr, dialog), c.expected) << c.name;
        // The dialog object outlives the run, but its window and its buttons' windows do not, so
        // the handles read null.
        EXPECT_EQ(dialog.getHWND(), nullptr) << c.name;
        EXPECT_EQ(dialog.getOkButton().getHWND(), nullptr) << c.name;
    }
}

TEST(Dialogs, ARefusedOkAndApplyKeepItOpen) {
    TestDialog dialog;
    bool stillOpen = false;
    bool applyDisabled = false;
    whenShown(dialog, [&] {
        dialog.allowOk = false;
        click(dialog.getOkButton());
        dialog.markChanged();
        EXPECT_TRUE(dialog.getApplyButton().isEnabled());
        click(dialog.getApplyButton());
        applyDisabled = !dialog.getApplyButton().isEnabled();
        // Enter presses the refused OK too.
        QTest::keyClick(dialog.getHWND(), Qt::Key_Return);
        // This has to be read here: once showModal returns, the window is gone whatever happened
        // before.
        stillOpen = dialog.getHWND() != nullptr && dialog.getHWND()->isVisible();
        dialog.allowOk = true;
        click(dialog.getOkButton());
    });
    EXPECT_TRUE(Dialog::showModal(nullptr, dialog));
    // The refused click, the refused Enter and the accepted click make 3; Apply adds none.
    EXPECT_EQ(dialog.oks, 3);
    EXPECT_TRUE(applyDisabled);
    EXPECT_TRUE(stillOpen);
}

// The dialog keys with the focus on each kind of control: Escape is Cancel and Enter the OK
// button, as the platform's dialog manager has them, unless the focused control or the dialog
// takes the key itself.
TEST(Dialogs, EscapeCancelsAndEnterPressesOk) {
    class KeysDialog : public TestDialog {
    public:
        bool onInitDialog() override {
            TestDialog::onInitDialog();
            line.createPane(m_hWnd, 10, 40, 80, 20);
            area.createPane(m_hWnd, 10, 70, 80, 60);
            box.create(m_hWnd, "box", 10, 140, 80, 20);
            return true;
        }
        bool onCancel() override {
            ++cancels;
            return true;
        }
        // A click on the field button arrives with that control's handle, Enter from the keyboard
        // with a null control and id IDOK. Returning early for the latter withholds it from the
        // base class, so OK is not pressed and the dialog stays open.
        void onCommand(HWND control, int id, int code) override {
            if (control && control == field.getHWND()) ++fieldClicks;
            if (takesEnter && !control && id == IDOK) {
                ++enters;
                return;
            }
            TestDialog::onCommand(control, id, code);
        }
        bool takesEnter = false;
        int cancels = 0;
        int fieldClicks = 0;
        int enters = 0;
        TextField line;
        TextArea area;
        CheckBox box;
    };
    enum Focus { Line, Area, OtherButton, Box };
    enum Ends { ByOk, ByCancel, Open };
    // In the Open rows the key must not end the dialog. Most rows leave setUp empty, so it is
    // tested before the call, since calling an empty std::function throws.
    const struct {
        const char* name;
        Focus focus;
        Qt::Key key;
        Ends ends;
        std::function<void(KeysDialog&)> setUp;
    } cases[] = {
        {"Escape in a field", Line, Qt::Key_Escape, ByCancel, {}},
        {"Escape on a button", OtherButton, Qt::Key_Escape, ByCancel, {}},
        {"Enter in a field", Line, Qt::Key_Return, ByOk, {}},
        {"keypad Enter in a field", Line, Qt::Key_Enter, ByOk, {}},
        {"Enter on another button presses that one", OtherButton, Qt::Key_Return, Open, {}},
        {"Enter with OK disabled", Line, Qt::Key_Return, Open, [](KeysDialog& d) { d.getOkButton().setEnabled(false); }},
        {"Enter the dialog takes itself", Line, Qt::Key_Return, Open, [](KeysDialog& d) { d.takesEnter = true; }},
        {"Enter in a multi-line area is a line break", Area, Qt::Key_Return, Open, {}},
        {"Escape in a multi-line area stays there", Area, Qt::Key_Escape, Open, {}},
        {"Enter on a check box presses OK", Box, Qt::Key_Return, ByOk, {}},
        {"Space on a check box ticks it", Box, Qt::Key_Space, Open, {}},
        {"Escape on a check box", Box, Qt::Key_Escape, ByCancel, {}},
    };
    for (const auto& c : cases) {
        KeysDialog dialog;
        bool open = false;
        std::u16string areaText;
        bool ticked = false;
        whenShown(dialog, [&] {
            if (c.setUp) c.setUp(dialog);
            // Without an active window there is no focus widget, so the dialog is activated before
            // the focus is set and the key is sent.
            dialog.getHWND()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.getHWND())) << c.name;
            const HWND target = c.focus == Line   ? dialog.line.getHWND()
                                : c.focus == Area ? dialog.area.getHWND()
                                : c.focus == Box  ? dialog.box.getHWND()
                                                  : dialog.field.getHWND();
            setFocus(target);
            QTest::keyClick(QApplication::focusWidget(), c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            ticked = dialog.box.isOn();
            open = dialog.getHWND() != nullptr;
            // A key that ended the dialog leaves nothing more to read or click; areaText then
            // stays empty, as its check expects.
            if (!open) return;
            areaText = dialog.area.getWideText();
            click(dialog.getCancelButton());
        });
        const bool accepted = Dialog::showModal(nullptr, dialog);
        EXPECT_EQ(open, c.ends == Open) << c.name;
        EXPECT_EQ(accepted, c.ends == ByOk) << c.name;
        EXPECT_EQ(dialog.oks, c.ends == ByOk ? 1 : 0) << c.name;
        // Rows that stay open are closed with the Cancel button above, so they count one cancel as
        // well; just the OK rows have none.
        EXPECT_EQ(dialog.cancels, c.ends == ByOk ? 0 : 1) << c.name;
        // Enter on the focused field button has to arrive as a click of that button, seen once in
        // onCommand, and not as OK.
        EXPECT_EQ(dialog.fieldClicks, c.focus == OtherButton && c.key == Qt::Key_Return ? 1 : 0) << c.name;
        EXPECT_EQ(dialog.enters, dialog.takesEnter ? 1 : 0) << c.name;
        EXPECT_EQ(areaText, c.focus == Area && c.key == Qt::Key_Return ? u"\r\n" : u"") << c.name;
        EXPECT_EQ(ticked, c.focus == Box && c.key == Qt::Key_Space) << c.name;
    }
}

// A modal dialog is shown once, modal and with the frame of its style from its first show (new
// window flags on a shown window hide it, and under a window manager a window shown again at once
// could stay unmapped, its owner blocked behind it).
TEST(Dialogs, AModalDialogIsShownOnceWithItsFrameAndModality) {
    struct ShowCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) ++shows;
            if (event->type() == QEvent::Hide) ++hides;
            return false;
        }
        int shows = 0;
        int hides = 0;
    };
    class CentredDialog : public Dialog {
    public:
        bool onInitDialog() override {
            // Installed first, so that a show caused by the later steps is counted as well.
            m_hWnd->installEventFilter(&counter);
            if (fixed) setFixedFrameStyle();
            createButtons(OkId | CancelId);
            centerOn(220, 100, nullptr);
            // Taken at the end of the set-up, this requires the window to be visible and modal
            // already at that point, before onInitDialog returns.
            modalWhenShown = m_hWnd->isVisible() && QGuiApplication::modalWindow() == m_hWnd->windowHandle();
            return true;
        }
        bool fixed = false;
        bool modalWhenShown = false;
        ShowCounter counter;
    };
    for (const bool fixed : {false, true}) {
        CentredDialog dialog;
        dialog.fixed = fixed;
        int shows = 0;
        int hides = 0;
        Qt::WindowFlags flags;
        QSize fixedSize;
        whenShown(dialog, [&] {
            // Copied before the Cancel click, which takes the window down and would add to the
            // counts.
            shows = dialog.counter.shows;
            hides = dialog.counter.hides;
            flags = dialog.getHWND()->windowFlags();
            fixedSize = dialog.getHWND()->maximumSize();
            click(dialog.getCancelButton());
        });
        EXPECT_FALSE(Dialog::showModal(nullptr, dialog));
        EXPECT_EQ(shows, 1) << fixed;
        EXPECT_EQ(hides, 0) << fixed;
        EXPECT_TRUE(dialog.modalWhenShown) << fixed;
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), !fixed);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), !fixed);
        EXPECT_EQ(fixedSize == QSize(220, 100), fixed);
    }
}

TEST(Dialogs, StandardButtonsSitBottomRight) {
    TestDialog dialog;
    dialog.mask = Dialog::OkId | Dialog::CancelId;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    const int height = getClientRect(dialog.getHWND()).height;
    EXPECT_EQ(getClientRect(dialog.getHWND()).width, 400);
    // With a client width of 400, Cancel starts 101 from the right edge and OK 95 further left;
    // both tops are 29 above the bottom. Apply is not in the mask, so it has no window.
    EXPECT_EQ(dialog.getCancelButton().getX(), 299);
    EXPECT_EQ(dialog.getOkButton().getX(), 204);
    EXPECT_EQ(dialog.getOkButton().getY(), height - 29);
    EXPECT_EQ(dialog.getCancelButton().getY(), height - 29);
    EXPECT_EQ(dialog.getApplyButton().getHWND(), nullptr);
    EXPECT_TRUE(Dialog::showModeless(nullptr, dialog));  // brought forward, not made again
    EXPECT_EQ(dialog.inits, 1);
    dialog.close(0);
    EXPECT_EQ(dialog.getHWND(), nullptr);
}

TEST(Dialogs, ADropGivesTheFullPath) {
    TestDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    dialog.acceptDroppedFiles(true);
    QMimeData data;
    // A name that is not UTF-8 and a remote URL are skipped.
    data.setUrls({QUrl::fromEncoded("file:///tmp/%FF%FE.png"), QUrl(QStringLiteral("https://example.org/a.png")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/some folder/picture.png"))});
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application delivers drops only during a real drag.
    const bool delivered = static_cast<QObject*>(dialog.getHWND())->event(&drop);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(dialog.dropped, (std::vector<std::string>{"/tmp/some folder/picture.png"}));
}

TEST(Dialogs, CentringUsesTheClientSize) {
    TestDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    const int clientWidth = dialog.getHWND()->width();
    dialog.centerOnScreen();
    // Centring is done twice, so an error that adds the frame's width on each call would show up
    // in the comparison.
    dialog.centerOnScreen();
    EXPECT_EQ(dialog.getHWND()->width(), clientWidth);
}

TEST(Dialogs, AModalRunFromAWorkerThread) {
    TestDialog dialog;
    bool result = false;
    bool done = false;
    // Queued from the main thread before the worker starts, so the click runs on the main thread
    // while the worker is held in showModal.
    whenShown(dialog, [&] { click(dialog.getOkButton()); });
    std::thread worker([&] {
        result = Dialog::showModal(nullptr, dialog);
        done = true;
    });
    while (!done) QTest::qWait(5);
    worker.join();
    EXPECT_TRUE(result);
}

TEST(Dialogs, ADialogDestroyedDuringItsModalRunEndsItAndIsNotTouchedAgain) {
    // On the heap because the callback deletes it in the middle of its own modal run. showModal
    // was given a reference to it and has to return false without using it again.
    auto* dialog = new TestDialog;
    QPointer<QWidget> window;
    whenShown(*dialog, [&] {
        window = dialog->getHWND();
        delete dialog;
    });
    EXPECT_FALSE(Dialog::showModal(nullptr, *dialog));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull());
}

TEST(Dialogs, ClosingDuringInitEndsTheRun) {
    class Quick : public Dialog {
    public:
        bool onInitDialog() override {
            // This closes the dialog while it is still being set up. showModal still has to
            // return, and the nonzero 64 comes back as true.
            close(64);
            return true;
        }
    } quick;
    EXPECT_TRUE(Dialog::showModal(nullptr, quick));
    EXPECT_EQ(quick.getHWND(), nullptr);
}

// Pages: a text box and two buttons; a page that takes the keys itself answers
// PSN_TRANSLATEACCELERATOR.
class Page : public Dialog {
public:
    bool onInitDialog() override {
        edit = new QLineEdit(m_hWnd);
        // The plain QLineEdit is not a toolkit component, so it is bound by hand with a class name
        // and WS_TABSTOP; the key test expects Tab from the tab strip to land on it.
        bindWindow(edit, nullptr, "EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 5);
        edit->setGeometry(5, 5, 100, 20);
        first.create(m_hWnd, 10, "one", 5, 40, 80, 21);
        second.create(m_hWnd, 11, "two", 5, 70, 80, 21);
        return true;
    }
    LRESULT onNotify(WPARAM, LPARAM lParam) override {
        // lParam carries a pointer to the header. Codes are logged for the order checks, and a
        // nonzero answer is given for PSN_TRANSLATEACCELERATOR alone, which keeps the key for the
        // page.
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        codes.push_back(header->code);
        return takesKeys && header->code == PSN_TRANSLATEACCELERATOR;
    }
    bool save() override {
        ++saves;
        return saveAnswer;
    }
    bool saveAnswer = true;
    bool takesKeys = false;
    int saves = 0;
    std::vector<int> codes;
    QLineEdit* edit = nullptr;
    Button first, second;
};

struct SheetRun {
    // Declared before the sheet, which is handed these pages, so that they are destroyed after it.
    Page pages[3];
    PropertySheetDialog sheet;
    SheetRun() {
        sheet.initialize(nullptr, "Sheet", "IDD_DIALOG");
        for (int i = 0; i < 3; ++i) sheet.addPage(pages[i], "Page " + std::to_string(i));
    }
    // Goes up from the page's own window, so the page has to be built already, that is, shown at
    // least once.
    static DialogHost* sheetHost(Page& page) { return findDialogHost(page.getHWND()->parentWidget()); }
    static Button* sheetButton(Page& page, const char* text) {
        for (HWND child : getChildWindows(sheetHost(page))) {
            if (getWindowText(child) == text) return dynamic_cast<Button*>(findObject(child));
        }
        return nullptr;
    }
};

TEST(PropertySheets, StartPageAndNoApply) {
    SheetRun run;
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(run.pages[2].getHWND()->window());
        run.sheetHost(run.pages[2])->close();
    });
    // The result is the index of the page in front when the sheet closed, 2 here even though it
    // was closed without OK. Page 0 was never selected, so it was never built.
    EXPECT_EQ(run.sheet.show(2), 2);
    EXPECT_EQ(run.pages[0].getHWND(), nullptr);
    EXPECT_EQ(run.pages[2].getHWND(), nullptr);
    EXPECT_TRUE(run.pages[0].codes.empty());  // never shown: no notification at all
    EXPECT_EQ(run.pages[2].codes.front(), PSN_SETACTIVE);
    EXPECT_EQ(run.pages[2].codes.back(), PSN_RESET);
}

TEST(PropertySheets, ApplyOrderCommandsAndKeys) {
    SheetRun run;
    QTimer::singleShot(0, [&] {
        Page& third = run.pages[2];
        (void)QTest::qWaitForWindowExposed(third.getHWND()->window());
        DialogHost* host = run.sheetHost(third);
        host->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host));
        Button* apply = run.sheetButton(third, "Apply");
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->isEnabled());
        click(third.first);  // a page command enables Apply
        EXPECT_TRUE(apply->isEnabled());
        click(*apply);
        EXPECT_FALSE(apply->isEnabled());

        // Enter moves the focus; Esc keeps the sheet open.
        third.edit->setFocus();
        QTest::keyClick(third.edit, Qt::Key_Return);
        EXPECT_EQ(getFocus(), third.first.getHWND());
        QTest::keyClick(third.first.getHWND(), Qt::Key_Escape);
        EXPECT_TRUE(host->isVisible());
        third.takesKeys = true;
        third.edit->setFocus();
        // With takesKeys the page answers the notification with a nonzero value, so Enter is not
        // turned into a focus move and the edit keeps the focus.
        QTest::keyClick(third.edit, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), third.edit);

        // Tab from the tab strip enters the page; Shift+Tab from the page's first control
        // leaves it for the tab strip.
        third.takesKeys = false;
        QTabBar* tabs = host->findChild<QTabBar*>();
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), third.edit);
        QTest::keyClick(third.edit, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), tabs);
        third.first.setFocus();
        // Tab goes through the page's own controls first and, after the last one, out to the
        // sheet's OK button.
        QTest::keyClick(third.first.getHWND(), Qt::Key_Tab);
        EXPECT_EQ(getFocus(), third.second.getHWND());
        QTest::keyClick(third.second.getHWND(), Qt::Key_Tab);
        EXPECT_EQ(getFocus(), run.sheetButton(third, "OK")->getHWND());

        // Page 1 (index 0), then OK.
        tabs->setCurrentIndex(0);
        ASSERT_NE(run.pages[0].getHWND(), nullptr);
        click(*run.sheetButton(third, "OK"));
    });
    // Page 2 was saved by Apply and again by OK. Page 0 was built after Apply, so OK alone saves
    // it, and show() returns 0 because it was in front.
    EXPECT_EQ(run.sheet.show(2), 0);
    EXPECT_EQ(run.pages[1].saves, 0);  // never shown
    EXPECT_EQ(run.pages[2].saves, 2);
    EXPECT_EQ(run.pages[0].saves, 1);
}

// A failed save vetoes only on a page that asks for it; every built page is still asked.
TEST(PropertySheets, AFailedSaveKeepsTheSheetOpen) {
    SheetRun run;
    run.pages[0].saveAnswer = false;  // fails without the veto: ignored
    run.pages[1].saveAnswer = false;
    run.pages[1].setKeepsSheetOpenOnFailedSave(true);
    QTimer::singleShot(0, [&] {
        Page& first = run.pages[0];
        (void)QTest::qWaitForWindowExposed(first.getHWND()->window());
        QTabBar* tabs = run.sheetHost(first)->findChild<QTabBar*>();
        // Selecting tabs 1 and 2 builds those pages; a page never shown would not be asked to
        // save.
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(2);
        Button* apply = run.sheetButton(first, "Apply");
        click(run.pages[2].first);
        click(*apply);
        EXPECT_TRUE(apply->isEnabled());
        // The veto brings page 1 to the front and leaves Apply enabled, since the changes still
        // wait to be applied.
        EXPECT_EQ(tabs->currentIndex(), 1);
        click(*run.sheetButton(first, "OK"));
        EXPECT_TRUE(run.sheetHost(first)->isVisible());
        // Page 2 comes after the vetoing page and is still asked in both rounds, Apply and OK,
        // which makes 2. In the third round page 1 saves and the sheet closes, so pages 0 and 1
        // end at 3 and show() returns 1, the page the veto selected.
        EXPECT_EQ(run.pages[2].saves, 2);
        run.pages[1].saveAnswer = true;
        click(*run.sheetButton(first, "OK"));
    });
    EXPECT_EQ(run.sheet.show(0), 1);
    EXPECT_EQ(run.pages[0].saves, 3);
    EXPECT_EQ(run.pages[1].saves, 3);
}

// A page of text entries: a one-line field, a number field and a multi-line area.
class FieldPage : public Dialog {
public:
    bool onInitDialog() override {
        name.createPane(m_hWnd, 5, 5, 100, 20);
        count.createPane(m_hWnd, 5, 30, 100, 20);
        notes.createPane(m_hWnd, 5, 55, 100, 60);
        last.create(m_hWnd, 10, "last", 5, 120, 80, 21);
        return true;
    }
    TextField name;
    UpDownTextField count;
    TextArea notes;
    Button last;
};

// One-line fields and number fields answer as text fields do: Enter, which a page turns into
// Tab, and Tab move the focus on one control (never two); a multi-line area keeps its Enter as
// a line break and its Tab as a tab.
TEST(PropertySheets, EnterMovesOnFromOneLineFieldsAndIsANewLineInAnArea) {
    FieldPage page;
    PropertySheetDialog sheet;
    sheet.initialize(nullptr, "Sheet", "IDD_DIALOG");
    sheet.addPage(page, "Fields");
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(page.getHWND()->window());
        DialogHost* host = findDialogHost(page.getHWND()->parentWidget());
        host->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host));
        page.name.setText("a");
        // The handles exist only once the page is built, so the table is made here. The number
        // field takes the focus on its inner field, hence getInner().
        const struct { const char* step; HWND from; Qt::Key key; Qt::KeyboardModifiers modifiers; HWND to; } moves[] = {
            {"Enter in the name", page.name.getHWND(), Qt::Key_Return, {}, page.count.getInner().getHWND()},
            {"Tab in the name", page.name.getHWND(), Qt::Key_Tab, {}, page.count.getInner().getHWND()},
            {"Shift+Tab in the number", page.count.getInner().getHWND(), Qt::Key_Backtab, Qt::ShiftModifier,
             page.name.getHWND()},
            {"Enter in the number", page.count.getInner().getHWND(), Qt::Key_Return, {}, page.notes.getHWND()},
            {"Tab in the number", page.count.getInner().getHWND(), Qt::Key_Tab, {}, page.notes.getHWND()},
        };
        for (const auto& move : moves) {
            setFocus(move.from);
            ASSERT_EQ(QApplication::focusWidget(), move.from) << move.step;
            QTest::keyClick(move.from, move.key, move.modifiers);
            EXPECT_EQ(QApplication::focusWidget(), move.to) << move.step;
            if (move.modifiers & Qt::ShiftModifier) QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
        }
        EXPECT_EQ(page.name.getText(), "a");
        EXPECT_TRUE(host->isVisible());
        // Enter in the area is a line break, Tab a tab; the focus stays.
        setFocus(page.notes.getHWND());
        QTest::keyClicks(page.notes.getHWND(), "x");
        QTest::keyClick(page.notes.getHWND(), Qt::Key_Return);
        QTest::keyClicks(page.notes.getHWND(), "y");
        QTest::keyClick(page.notes.getHWND(), Qt::Key_Tab);
        // Typing x, Enter, y and Tab gives these five characters: the line break reads back as a
        // carriage return and a line feed, the tab as itself.
        EXPECT_EQ(page.notes.getWideText(), u"x\r\ny\t");
        EXPECT_EQ(QApplication::focusWidget(), page.notes.getHWND());
        EXPECT_TRUE(host->isVisible());
        // The one-line field claims Tab for itself in this reply, yet the moves above require the
        // focus to go on by exactly one control per key.
        EXPECT_EQ(sendMessage(page.name.getHWND(), WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS);
        host->close();
    });
    sheet.show(0);
}

}  // namespace

namespace {

TEST(Dialogs, ADialogDestroyedWhileShownClosesItsWindow) {
    QPointer<QWidget> window;
    QPointer<QWidget> button;
    {
        // Destroyed at the end of this block while its modeless window is still open. The window
        // and its OK button have to go with it; the QPointers outside the block turn null when the
        // widgets are destroyed, so they can be checked afterwards.
        TestDialog dialog;
        ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
        window = dialog.getHWND();
        button = dialog.getOkButton().getHWND();
        EXPECT_TRUE(isWindow(window));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(button.isNull());
}

}  // namespace
}  // namespace dialog_test
