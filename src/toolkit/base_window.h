#pragma once
// BaseWindow: every toolkit window that is not a dialog. It owns its widget (a ToolkitHost made
// by the create operations) and its tooltip, and turns the window's messages into virtual hooks
// (dispatchMessage is the one window procedure of all toolkit window classes). A hook answers
// true when it handled its message; the caller then does no default handling.
#include <string>
#include <vector>

#include "toolkit/message_dispatch.h"
#include "toolkit/winapi_window.h"

namespace toolkit {

class BaseWindow : public WinApiWindow {
public:
    BaseWindow();
    ~BaseWindow() override;

    virtual void destroy();
    // A top-level window (WS_OVERLAPPEDWINDOW, hidden until shown) of the registered class.
    virtual bool createWindow();
    virtual bool create(HWND parent);
    virtual bool createPane(HWND parent, int x, int y, int width, int height);
    virtual std::string getName() const;
    virtual int getX() const;
    virtual int getY() const;
    // Sets the window text (and tooltip) from the language item of key, or the string table, or
    // the key itself; without a language lookup installed, the key as given.
    virtual void localize(const std::string& key);
    virtual void setText(const std::string& text);
    virtual void setFontHeight(int height);
    virtual void applyTheme();
    virtual void setBounds(int x, int y, int width, int height);
    virtual void setSize(int width, int height);
    // An empty text changes nothing; the tip covers the client area, keeps line breaks and shows
    // as plain text.
    virtual void setToolTip(const std::string& text, int initialDelay);
    virtual void forwardCommand(WPARAM wParam, LPARAM lParam);
    virtual bool onCommand(HWND control, int id, int code);
    virtual void centerWindow();
    virtual std::string toString() const;
    virtual std::string toXml() const;
    virtual LRESULT notifyParent(int code);
    virtual bool onClose();
    virtual bool onCreate();
    virtual LRESULT forwardCreate(LPARAM lParam);
    virtual LRESULT forwardNotify(WPARAM wParam, LPARAM lParam);
    virtual LRESULT forwardSize(WPARAM wParam, LPARAM lParam);
    virtual bool onTimer(uintptr_t timerId, LPARAM lParam);
    virtual bool onFilesDropped(std::vector<std::string>& names);
    virtual bool onFilesDroppedAlt(std::vector<std::u16string>& names);
    virtual bool onFilesDroppedWide(std::vector<std::u16string>& names);
    virtual bool onDropFiles(HDROP drop);
    // Enters the class once per name; an object registers at most once (later calls answer 0).
    virtual int registerWindowClass(const std::string& className, const std::string& menuName,
                                    uint32_t classStyle, int cursor);
    // The previous procedure's stand-in: for a subclassed control "not handled" (the control
    // goes on with the event), else the default procedure.
    virtual LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void setText(const std::u16string& text);
    std::string getClassName();
    // Binds this object to a window the toolkit did not create (a standard control).
    void subclassWindow(HWND window);
    const std::string& getToolTipText() const { return toolTipText; }
    int getToolTipDelay() const { return toolTipDelay; }

    LRESULT dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Makes the host widget and binds it; WM_CREATE answering -1 fails the create.
    bool createHostWindow(HWND parent, uint32_t style, int x, int y, int width, int height,
                          const std::string& text = {}, int id = 0);
    // The widget class of this object's window.
    virtual QWidget* makeHostWidget(QWidget* parent);
    void applyToolTip();

    bool subclassed = false;
    std::string className;
    std::string toolTipText;
    int toolTipDelay = 0;
};

struct TextSize {
    int cx = 0;
    int cy = 0;
};

// The window (toolkit or not) under the pointer that a wheel turn over window goes to: one in
// the same top-level window that is neither window nor its descendant; else null.
HWND findWheelTarget(HWND window);
// The size of text in the window's font (null text: the window's own text).
TextSize getTextExtent(HWND window, const char* text);
HWND getRootOwner(HWND window);
Rect getClientRectOf(const WinApiWindow& window);
// The widget that holds a window's children (a scroll host's viewport, else the window).
QWidget* getClientWidget(HWND window);
// A "STATIC" label child (no id) at x, y + 2, width, height - 2 in the stock font.
HWND createStaticText(HWND parent, const std::string& text, int x, int y, int width, int height);
// Marks a control whose caption holds the project's data (a record's name): a text in the
// project's language, which no language file gives.
void markDataCaption(HWND window);
bool isDataCaption(HWND window);
// A caption followed by a horizontal rule to the given width.
HWND createSeparatorLabel(HWND parent, const std::string& text, int x, int y, int width,
                          int height);

}  // namespace toolkit
