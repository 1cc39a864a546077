#pragma once
// Dialog: the base of every dialog. No resource: the window starts as an empty, resizable
// 640 x 480 dialog-unit window; the subclass makes its controls in onInitDialog and may add the
// standard OK / Cancel / Apply buttons, which stay in the bottom-right corner. Runs modally
// (showModal) or modelessly (showModeless); dispatchMessage is the one dialog procedure.
// The dialog keys: Escape is the Cancel command (onCommand gets CancelId), Enter arrives as
// WM_COMMAND IDOK without a control and presses an enabled OK button unless the subclass's
// onCommand takes it. A dialog is shown once, with the window flags of its style set first.
#include <string>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/winapi_window.h"

namespace toolkit {

class Dialog : public WinApiWindow {
public:
    enum : int { OkId = 64, CancelId = 128, ApplyId = 256 };

    Dialog();
    // Closes a window that still exists.
    ~Dialog() override;

    void setBackgroundColor(COLORREF color) override;

    virtual bool close(int result);
    virtual void setTitle(const char* title);
    virtual void setTitleString(const std::string& title);
    virtual void setDialogLocation(int x, int y);
    virtual void setDialogSize(int width, int height);
    virtual void setDialogBounds(int x, int y, int width, int height);
    virtual void repaintDialog();
    // Centres on the screen at the current client size.
    virtual void centerOnScreen();
    // Sizes the client area and centres the window on reference (null: the screen), shown
    // (a property page is left as it is).
    virtual void centerOn(int clientWidth, int clientHeight, HWND reference);
    virtual LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool onInitDialog();
    virtual bool onOk();
    virtual bool onCancel();
    virtual bool onClose();
    virtual bool onApply();
    virtual bool onUserHook();
    virtual bool onFilesDropped(std::vector<std::string>& names);
    virtual bool save();
    virtual bool onSetActive();
    virtual bool onSelectionChanged();
    virtual bool onTimer(uintptr_t timerId, LPARAM lParam);
    virtual LRESULT onNotify(WPARAM wParam, LPARAM lParam);
    virtual void onCommand(HWND control, int id, int code);
    virtual void onSize(WPARAM wParam, LPARAM lParam);

    // Runs the dialog modally; true unless it ended with 0, 2 (IDCANCEL) or 128 (Cancel). A run
    // that cannot start (no application object) logs and answers false. A dialog destroyed
    // during its own run ends it with 0 and is not touched afterwards. Any thread.
    static bool showModal(HWND owner, Dialog& dialog);
    // Creates the dialog modelessly, or brings an existing one forward; true when it exists.
    static bool showModeless(HWND owner, Dialog& dialog);

    void createButtons(int mask);
    void layoutButtons();
    void setFixedFrameStyle();
    void setApplyEnabled(bool enabled);
    void markChanged();
    bool isPropertyPage() const { return propertyPage; }
    bool isModeless() const { return modeless; }
    void acceptDroppedFiles(bool accept);
    Button& getOkButton() { return okButton; }
    Button& getCancelButton() { return cancelButton; }
    Button& getApplyButton() { return applyButton; }

    LRESULT dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // As a property page: when set, a save that answers false keeps the sheet open with this
    // page in front instead of letting OK close it. Off by default.
    void setKeepsSheetOpenOnFailedSave(bool keep) { keepsSheetOpen = keep; }
    bool keepsSheetOpenOnFailedSave() const { return keepsSheetOpen; }

protected:
    // Makes the host and sends WM_INITDIALOG; false when no window results.
    bool createHost(HWND owner, bool embedded, bool visible, uint32_t style);
    // The procedure of a property page.
    LRESULT pageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Button cancelButton;
    Button okButton;
    Button applyButton;
    bool modeless = false;
    bool propertyPage = false;
    bool applied = false;
    // A modal run ended by close (also before its loop started) and its result.
    bool ended = false;
    int endResult = 0;
    // Set by the destructor while a modal run is on, so that the run leaves a destroyed
    // dialog alone.
    bool* destroyedFlag = nullptr;
    bool keepsSheetOpen = false;

    friend class PropertySheetDialog;
    friend class SheetWindow;
};

// Dialog units of the stock font in pixels.
int dialogUnitsToPixelsX(int units);
int dialogUnitsToPixelsY(int units);

}  // namespace toolkit
