#pragma once
// WinApiWindow: the thin owner of one window handle, base of BaseWindow and Dialog. The object
// exists before and after its widget; operations that need a window do nothing (or answer 0,
// false or empty) while there is none.
#include <string>

#include "media/color.h"
#include "media/log_font.h"
#include "media/rect.h"
#include "toolkit/messages.h"

namespace toolkit {

class WinApiWindow {
public:
    WinApiWindow();
    WinApiWindow(const WinApiWindow&) = delete;
    WinApiWindow& operator=(const WinApiWindow&) = delete;
    // Unbinds the window's record, so no message reaches a destroyed object.
    virtual ~WinApiWindow();

    virtual void setId(int id);
    virtual void setFocus();
    virtual void setExStyle(int style);
    virtual void setVisible(bool visible);
    virtual void setEnabled(bool enabled);
    virtual void setBackgroundColor(COLORREF color);
    virtual void setForegroundColor(COLORREF color);
    virtual void setLocation(int x, int y);
    // The own window for id 0, else the child window with that control id.
    virtual HWND getHWND(int id = 0) const;
    virtual int getStyle() const;
    virtual int getExStyle() const;
    // The whole window text, UTF-8 (getTextWide: UTF-16).
    virtual std::string getText() const;
    virtual int getWidth() const;
    virtual int getHeight() const;
    virtual bool hasFocus() const;
    virtual bool isVisible() const;
    virtual bool isEnabled() const;
    virtual void update();
    // Requests a repaint of rect (client coordinates; null = all); erase is implied.
    virtual void repaint(const Rect* rect = nullptr, bool erase = false);

    std::u16string getTextWide() const;
    COLORREF getBackgroundColor() const { return backgroundColor; }
    COLORREF getForegroundColor() const { return foregroundColor; }
    HWND getParent() const;
    // Stores the style bits; nothing is applied at once (see docs/toolkit.md).
    void setStyle(int style);
    const LogFont& getFont() const { return font; }

    // The window's message procedure: every message sent or posted to the window, and every
    // Qt event the host turned into a message, arrives here.
    virtual LRESULT dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Called by the registry when the widget went away without destroy.
    virtual void detachHandle() { m_hWnd = nullptr; }

protected:
    HWND m_hWnd = nullptr;
    COLORREF backgroundColor;
    COLORREF foregroundColor = 0xFFFFFF;
    LogFont font;
};

}  // namespace toolkit
