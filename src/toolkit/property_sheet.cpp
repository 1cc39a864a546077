/*
 * Runs a modal tabbed sheet over Dialog objects that the caller owns. PropertySheetDialog collects
 * pages and titles, and show builds a SheetWindow on the stack that works on those same lists by
 * reference. Tab changes go through switchTo to activate, which makes a page's window on first
 * use; the sheet's buttons go through applyAll or resetAll, which reach the pages by notify. The
 * two free functions at the end carry keys pressed in a page to that page and read back its
 * decision.
 */
#include "toolkit/property_sheet.h"

#include <QFontMetrics>
#include <QPointer>
#include <QTabBar>

#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// The empty page template: 384 x 288 dialog units of IPAMincho at 13 pixels (10 points at
// 96 dpi), style popup, caption, system menu, sizing border, minimize box, font.
constexpr uint32_t kPageStyle = 0x80CE0040u;
constexpr int kMargin = 7;

QSize pageSize() {
    LogFont mincho;
    mincho.face = u"ＭＳ 明朝";
    mincho.height = 13;
    const QFontMetrics metrics(toMeasuringQFont(mincho));
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // A horizontal dialog unit is a quarter of the average letter width, a vertical one an eighth
    // of the font height. With letters at 364 (7 pixels each) and a height of 13 the page is 384 *
    // 364 / 208 = 672 by 288 * 13 / 8 = 468. Multiplying first keeps the fraction until the end.
    return QSize(384 * letters / (52 * 4), 288 * metrics.height() / 8);
}

}  // namespace

// The sheet's own window: tab strip, page area and the sheet's OK, Cancel and Apply.
class SheetWindow : public Dialog {
public:
    SheetWindow(std::vector<Dialog*>& pages, std::vector<std::string>& titles, int start,
                const PropertySheetDialog::EditGuard& editGuard)
        : pages(pages), titles(titles), current(start), editGuard(editGuard) {}

    bool onInitDialog() override {
        tabs = new QTabBar(m_hWnd);
        tabs->setDrawBase(true);
        tabs->setExpanding(false);
        for (const std::string& title : titles) tabs->addTab(QString::fromStdString(title));
        bindWindow(tabs, nullptr, "SysTabControl32", WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        const QSize page = pageSize();
        const int tabHeight = tabs->sizeHint().height();
        tabs->setGeometry(kMargin, kMargin, page.width(), tabHeight);
        pageArea = QRect(kMargin, kMargin + tabHeight, page.width(), page.height());
        const int width = page.width() + 2 * kMargin;
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a tab strip 30
        // high and a page 468 high, bottom() is 504 and the height 505 + 7 + 21 + 8 = 541.
        const int height = pageArea.bottom() + 1 + kMargin + 21 + 8;
        m_hWnd->resize(width, height);
        createButtons(OkId | CancelId | ApplyId);
        setStyle(0x82C80000);  // fixed size
        if (current < 0 || current >= static_cast<int>(pages.size())) current = 0;
        tabs->setCurrentIndex(current);
        // Connected after the tabs are filled and the start tab is set, so those steps do not run
        // switchTo. The first page is therefore opened by the direct call to activate.
        QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this](int index) { switchTo(index); });
        activate(current);
        return false;
    }

    void onCommand(HWND control, int id, int code) override {
        switch (id) {
        case OkId:
        case IDOK:
            if (applyAll()) close(1);
            break;
        case CancelId:
        case IDCANCEL:
            resetAll();
            close(0);
            break;
        case ApplyId:
            if (applyAll()) applyButton.setEnabled(false);
            break;
        default:
            Dialog::onCommand(control, id, code);
            break;
        }
    }

    bool onClose() override {
        resetAll();
        return true;
    }

    LRESULT dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        const HWND apply = applyButton.getHWND();
        // The Apply button is checked for a window first, since messages can arrive before
        // createButtons has run.
        if (editGuard && apply && isWindowEnabled(apply) && editGuard(message, wParam, lParam)) return 1;
        return Dialog::dispatchMessage(window, message, wParam, lParam);
    }

    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == PSM_CHANGED) {
            // A page filling its controls as it opens has not been edited.
            if (!activating) applyButton.setEnabled(true);
            return 0;
        }
        return Dialog::windowProc(window, message, wParam, lParam);
    }

private:
    // The page's answer; a page without a window is not asked and counts as agreeing.
    LRESULT notify(Dialog& page, int code) {
        // The answer must not be 0, or applyAll could take a page that was never opened for a
        // failed save.
        if (!page.getHWND()) return 1;
        NotifyHeader header{m_hWnd, 0, code};
        return sendMessage(page.getHWND(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }

    void activate(int index) {
        if (index < 0 || index >= static_cast<int>(pages.size())) return;
        // The earlier value is put back instead of false, so an activation nested inside another
        // leaves the outer one still marked as filling.
        const bool wasActivating = activating;
        activating = true;
        activatePage(index);
        activating = wasActivating;
    }

    void activatePage(int index) {
        Dialog& page = *pages[static_cast<size_t>(index)];
        if (!page.getHWND()) {
            // Set before createHost, so the flag already holds while the page's window is being
            // made.
            page.propertyPage = true;
            if (!page.createHost(m_hWnd, true, false, kPageStyle)) return;
            // Tab walks from the tab strip into the page's controls, then to the sheet's buttons.
            setWindowExStyle(page.getHWND(), getWindowExStyle(page.getHWND()) | WS_EX_CONTROLPARENT);
            setOrderAfter(page.getHWND(), tabs, index);
            page.getHWND()->setGeometry(pageArea);
        }
        page.getHWND()->show();
        notify(page, PSN_SETACTIVE);
    }

    void switchTo(int index) {
        if (index == current) return;
        if (current >= 0 && current < static_cast<int>(pages.size())) {
            Dialog& old = *pages[static_cast<size_t>(current)];
            // The answer is ignored: a page cannot hold the user on its tab this way.
            notify(old, PSN_KILLACTIVE);
            if (old.getHWND()) old.getHWND()->hide();
        }
        current = index;
        activate(index);
    }

    // Every page with a window saves; false when a page that keeps the sheet open on a failed
    // save answered false, and the first such page is brought to the front.
    bool applyAll() {
        if (current >= 0 && current < static_cast<int>(pages.size())) {
            notify(*pages[static_cast<size_t>(current)], PSN_KILLACTIVE);
        }
        int failed = -1;
        // The loop goes on after a failure, so later pages still save. If pages 1 and 3 both veto,
        // page 2 is saved and failed stays 1. A 0 from a page without the keep-open setting does
        // not count.
        for (size_t i = 0; i < pages.size(); ++i) {
            Dialog& page = *pages[i];
            if (notify(page, PSN_APPLY) == 0 && page.keepsSheetOpenOnFailedSave() && failed < 0) {
                failed = static_cast<int>(i);
            }
        }
        if (failed < 0) return true;
        // Changing the tab emits currentChanged, and switchTo then swaps the pages and updates
        // current; the page left behind gets a second PSN_KILLACTIVE.
        if (failed != current) tabs->setCurrentIndex(failed);
        return false;
    }

    void resetAll() {
        for (Dialog* page : pages) notify(*page, PSN_RESET);
    }

    std::vector<Dialog*>& pages;
    std::vector<std::string>& titles;
    int current;
    QTabBar* tabs = nullptr;
    QRect pageArea;
    // Set while a page is made and shown: its first filling is no edit.
    bool activating = false;
    const PropertySheetDialog::EditGuard& editGuard;
};

// Empties the page lists, so one object can serve several sheets, but an edit guard set earlier
// stays in place. Null strings become empty ones.
void PropertySheetDialog::initialize(HWND ownerWindow, const char* sheetCaption, const char* name) {
    owner = ownerWindow;
    caption = sheetCaption ? sheetCaption : "";
    templateName = name ? name : "";
    pageTitles.clear();
    pageDialogs.clear();
}

// Both lists grow together: one index names the page, its title and its tab.
void PropertySheetDialog::addPage(Dialog& page, const std::string& title) {
    pageDialogs.push_back(&page);
    pageTitles.push_back(title);
}

int PropertySheetDialog::show(int startPage) {
    SheetWindow sheet(pageDialogs, pageTitles, startPage, editGuard);
    sheet.modeless = false;
    accepted = false;
    if (sheet.createHost(owner, false, false, 0x82C80000u)) {
        sheet.setTitleString(caption);
        // exec runs an event loop in which the host may be deleted; QPointer turns null then, and
        // the check before destroyWindow relies on it.
        QPointer<QDialog> host = static_cast<DialogHost*>(sheet.getHWND());
        host->setWindowModality(Qt::ApplicationModal);
        host->setFixedSize(host->size());
        host->exec();
        accepted = sheet.ended && sheet.endResult == 1;
        if (host && isWindow(host)) destroyWindow(host);
    }
    // Page windows go with the sheet.
    for (Dialog* page : pageDialogs) {
        if (page->getHWND()) destroyWindow(page->getHWND());
    }
    // The applied flags sit in the Dialog objects, so they can still be read after the page
    // windows are gone. With none set, startPage comes back as passed, even if the sheet fell back
    // to page 0.
    for (size_t i = 0; i < pageDialogs.size(); ++i) {
        if (pageDialogs[i]->applied) return static_cast<int>(i);
    }
    return startPage;
}

// The page edits the record in place while sendMessage runs, and the result is read from it
// afterwards. sendToControl outranks a key of 0, and Enter rewritten to Tab gives AsTab; other
// rewrites count as AsIs.
PageKey translatePageKey(QWidget* page, HWND, int virtualKey, LPARAM keyData) {
    PageKeyMessage record;
    record.header = NotifyHeader{getParentWindow(page), 0, PSN_TRANSLATEACCELERATOR};
    record.key = static_cast<WPARAM>(virtualKey);
    record.keyData = keyData;
    sendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record));
    if (record.sendToControl) return PageKey::SendToControl;
    if (record.key == 0) return PageKey::Swallow;
    if (record.key == VK_TAB && virtualKey == VK_RETURN) return PageKey::AsTab;
    return PageKey::AsIs;
}

bool isPageDialogKey(LPARAM lParam) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    if (!header || header->code != PSN_TRANSLATEACCELERATOR) return false;
    // The cast to the larger record waits until the code is known, because other notifications may
    // carry a bare NotifyHeader.
    const WPARAM key = reinterpret_cast<const PageKeyMessage*>(lParam)->key;
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
}

}  // namespace toolkit
