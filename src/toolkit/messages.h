#pragma once
// The toolkit's message layer: windows talk to each other with {code, wparam, lparam} messages
// whose codes and parameter packing keep the classic window-message numbers, so hooks written
// against them (command ids, notify codes, scroll codes) read as their callers expect.
// A window handle is the window's QWidget (null when there is none).
#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace toolkit {

using HWND = QWidget*;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Word functions of the packed parameters.
constexpr int loWord(uintptr_t value) { return static_cast<int>(value & 0xFFFF); }
constexpr int hiWord(uintptr_t value) { return static_cast<int>((value >> 16) & 0xFFFF); }
// The high word as a signed 16-bit value (wheel deltas, signed coordinates).
constexpr int signedHiWord(uintptr_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }
constexpr int signedLoWord(uintptr_t value) { return static_cast<int16_t>(value & 0xFFFF); }
constexpr WPARAM makeWParam(int low, int high) {
    return static_cast<WPARAM>((static_cast<uint32_t>(low) & 0xFFFF) |
                               ((static_cast<uint32_t>(high) & 0xFFFF) << 16));
}
constexpr LPARAM makeLParam(int low, int high) {
    return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFF) |
                                                    ((static_cast<uint32_t>(high) & 0xFFFF) << 16)));
}

struct Message {
    UINT code = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Header of every notify record (WM_NOTIFY's lparam points at it, or at a record that begins
// with it).
struct NotifyHeader {
    HWND hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    int code = 0;
};

// Window messages.
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETREDRAW = 0x000B,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_ERASEBKGND = 0x0014,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_NOTIFY = 0x004E,
    WM_GETDLGCODE = 0x0087,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_CTLCOLORDLG = 0x0136,
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_XBUTTONDOWN = 0x020B,
    WM_XBUTTONUP = 0x020C,
    WM_XBUTTONDBLCLK = 0x020D,
    WM_MOUSELAST = 0x020D,
    WM_DROPFILES = 0x0233,
    WM_CAPTURECHANGED = 0x0215,
    WM_MOUSELEAVE = 0x02A3,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
    // Sent by applyTheme to every direct child window.
    WM_THEME = WM_APP + 10,
    BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    PSM_CHANGED = WM_USER + 104,
};

// Notify codes (WM_NOTIFY's header code and the toolkit's event ids).
enum : int {
    NM_MOUSEMOVE_EVENT = 1,
    NM_CLICK = -2,
    NM_RETURN = -4,
    NM_RCLICK = -5,
    NM_SETFOCUS = -7,
    NM_CHAR = -18,
    PSN_SETACTIVE = -200,
    PSN_KILLACTIVE = -201,
    PSN_APPLY = -202,
    PSN_RESET = -203,
    PSN_TRANSLATEACCELERATOR = -212,
    CDN_INITDONE = -601,
    CDN_SELCHANGE = -602,
    CDN_FOLDERCHANGE = -603,
    CDN_SHAREVIOLATION = -604,
    CDN_HELP = -605,
    CDN_FILEOK = -606,
};

// WM_COMMAND's high word from a clicked button.
constexpr int BN_CLICKED_CODE = 0xF5;

// Scroll codes (low word of WM_HSCROLL / WM_VSCROLL).
enum : int {
    SB_LINEUP = 0, SB_LINELEFT = 0,
    SB_LINEDOWN = 1, SB_LINERIGHT = 1,
    SB_PAGEUP = 2, SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3, SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6, SB_LEFT = 6,
    SB_BOTTOM = 7, SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// Mouse key flags of the mouse messages' wparam.
enum : int {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
    MK_XBUTTON1 = 0x0020,
    MK_XBUTTON2 = 0x0040,
};

// Answers of WM_GETDLGCODE.
enum : int {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_HASSETSEL = 0x0008,  // an edit: text that takes a selection
    DLGC_BUTTON = 0x2000,
    DLGC_WANTCHARS = 0x0080,
};

// Dialog command ids of Enter and Esc.
enum : int { IDOK = 1, IDCANCEL = 2 };

// WM_SIZE's wparam.
enum : int { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Window style bits (stored per window; see docs/toolkit.md for those the toolkit reads).
enum : uint32_t {
    WS_OVERLAPPED = 0x00000000u,
    WS_TABSTOP = 0x00010000u,
    WS_MAXIMIZEBOX = 0x00010000u,
    WS_GROUP = 0x00020000u,
    WS_MINIMIZEBOX = 0x00020000u,
    WS_THICKFRAME = 0x00040000u,
    WS_SYSMENU = 0x00080000u,
    WS_HSCROLL = 0x00100000u,
    WS_VSCROLL = 0x00200000u,
    WS_DLGFRAME = 0x00400000u,
    WS_BORDER = 0x00800000u,
    WS_CAPTION = 0x00C00000u,
    WS_MAXIMIZE = 0x01000000u,
    WS_CLIPCHILDREN = 0x02000000u,
    WS_CLIPSIBLINGS = 0x04000000u,
    WS_DISABLED = 0x08000000u,
    WS_VISIBLE = 0x10000000u,
    WS_MINIMIZE = 0x20000000u,
    WS_CHILD = 0x40000000u,
    WS_POPUP = 0x80000000u,
    WS_OVERLAPPEDWINDOW = 0x00CF0000u,
};
enum : uint32_t {
    WS_EX_DLGMODALFRAME = 0x00000001u,
    WS_EX_NOPARENTNOTIFY = 0x00000004u,
    WS_EX_TOPMOST = 0x00000008u,
    WS_EX_ACCEPTFILES = 0x00000010u,
    WS_EX_TOOLWINDOW = 0x00000080u,
    WS_EX_CLIENTEDGE = 0x00000200u,
    WS_EX_CONTROLPARENT = 0x00010000u,
    WS_EX_STATICEDGE = 0x00020000u,
};

// Class styles of registerWindowClass.
enum : uint32_t { CS_VREDRAW = 0x0001u, CS_HREDRAW = 0x0002u, CS_DBLCLKS = 0x0008u };

// The default position and size of the create operations.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);


// ---- Input controls: track bar, edit, combo box and tree view codes ----
// Track-bar messages the slider answers.
enum : UINT {
    TBM_GETPOS = 0x0400,
    TBM_GETRANGEMIN = 0x0401,
    TBM_GETRANGEMAX = 0x0402,
    TBM_SETPOS = 0x0405,
    TBM_SETRANGE = 0x0406,
    TBM_SETRANGEMIN = 0x0407,
    TBM_SETRANGEMAX = 0x0408,
    TBM_SETTICFREQ = 0x0414,
    TBM_SETPAGESIZE = 0x0415,
    TBM_SETLINESIZE = 0x0417,
    TBM_GETLINESIZE = 0x0418,
    TBM_SETTHUMBLENGTH = 0x041B,
    TBM_GETTHUMBLENGTH = 0x041C,
};
// Clipboard and undo messages of edit controls.
enum : UINT {
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    WM_UNDO = 0x0304,
    WM_CTLCOLOREDIT = 0x0133,
    WM_CTLCOLORLISTBOX = 0x0134,
    WM_CTLCOLORSTATIC = 0x0138,
};
// The colours a control paints with, offered to its parent by WM_CTLCOLOREDIT, _LISTBOX and
// _STATIC (wparam points here, lparam is the control's handle). A non-zero answer means the
// parent changed the record.
enum : int { TRANSPARENT_MODE = 1, OPAQUE_MODE = 2 };
struct ControlColors {
    uint32_t textColor = 0;        // COLORREF
    uint32_t textBackground = 0;   // COLORREF
    int backgroundMode = OPAQUE_MODE;
    uint32_t brushColor = 0;       // COLORREF
};
// Edit messages.
enum : UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_REPLACESEL = 0x00C2,
    EM_LIMITTEXT = 0x00C5,
};
// Edit styles.
enum : uint32_t {
    ES_CENTER = 0x0001u,
    ES_RIGHT = 0x0002u,
    ES_MULTILINE = 0x0004u,
    ES_AUTOVSCROLL = 0x0040u,
    ES_AUTOHSCROLL = 0x0080u,
    ES_READONLY = 0x0800u,
    ES_NUMBER = 0x2000u,
};
// Edit notifications (high word of WM_COMMAND).
enum : int {
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
    EN_UPDATE = 0x0400,
};
// Combo-box messages, styles and notifications (high word of WM_COMMAND).
enum : UINT {
    CB_GETEDITSEL = 0x0140,
    CB_LIMITTEXT = 0x0141,
    CB_SETEDITSEL = 0x0142,
    CB_ADDSTRING = 0x0143,
    CB_DELETESTRING = 0x0144,
    CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147,
    CB_GETLBTEXT = 0x0148,
    CB_GETLBTEXTLEN = 0x0149,
    CB_INSERTSTRING = 0x014A,
    CB_RESETCONTENT = 0x014B,
    CB_FINDSTRING = 0x014C,
    CB_SELECTSTRING = 0x014D,
    CB_SETCURSEL = 0x014E,
    CB_SHOWDROPDOWN = 0x014F,
    CB_GETITEMDATA = 0x0150,
    CB_SETITEMDATA = 0x0151,
    CB_SETITEMHEIGHT = 0x0153,
    CB_GETITEMHEIGHT = 0x0154,
    CB_GETDROPPEDSTATE = 0x0157,
    CB_FINDSTRINGEXACT = 0x0158,
    CB_SETDROPPEDWIDTH = 0x0160,
};
constexpr int CB_ERR = -1;
enum : uint32_t {
    CBS_SIMPLE = 0x0001u,
    CBS_DROPDOWN = 0x0002u,
    CBS_DROPDOWNLIST = 0x0003u,
    CBS_OWNERDRAWFIXED = 0x0010u,
    CBS_AUTOHSCROLL = 0x0040u,
    CBS_SORT = 0x0100u,
    CBS_HASSTRINGS = 0x0200u,
};
enum : int {
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_EDITUPDATE = 6,
    CBN_DROPDOWN = 7,
    CBN_CLOSEUP = 8,
    CBN_SELENDOK = 9,
    CBN_SELENDCANCEL = 10,
};

// Tree-view styles, relations, expand actions, hit-test answers and notifications.
enum : uint32_t {
    TVS_HASBUTTONS = 0x0001u,
    TVS_HASLINES = 0x0002u,
    TVS_LINESATROOT = 0x0004u,
    TVS_EDITLABELS = 0x0008u,
    TVS_DISABLEDRAGDROP = 0x0010u,
    TVS_SHOWSELALWAYS = 0x0020u,
    TVS_CHECKBOXES = 0x0100u,
    TVS_TRACKSELECT = 0x0200u,
    TVS_SINGLEEXPAND = 0x0400u,
    TVS_INFOTIP = 0x0800u,
    TVS_FULLROWSELECT = 0x1000u,
};
enum : int {
    TVGN_ROOT = 0,
    TVGN_NEXT = 1,
    TVGN_PREVIOUS = 2,
    TVGN_PARENT = 3,
    TVGN_CHILD = 4,
    TVGN_DROPHILITE = 8,
    TVGN_CARET = 9,
};
enum : int { TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3 };
enum : int { TVC_UNKNOWN = 0, TVC_BYMOUSE = 1, TVC_BYKEYBOARD = 2 };
enum : uint32_t {
    TVHT_NOWHERE = 0x0001u,
    TVHT_ONITEMICON = 0x0002u,
    TVHT_ONITEMLABEL = 0x0004u,
    TVHT_ONITEMINDENT = 0x0008u,
    TVHT_ONITEMBUTTON = 0x0010u,
    TVHT_ONITEMRIGHT = 0x0020u,
    TVHT_ONITEMSTATEICON = 0x0040u,
    TVHT_ONITEM = 0x0046u,
};
enum : int {
    TVN_SELCHANGED = -402,
    TVN_ITEMEXPANDED = -406,
    TVN_BEGINDRAG = -407,
    TVN_DELETEITEM = -409,
    TVN_BEGINLABELEDIT = -410,
    TVN_ENDLABELEDIT = -411,
    TVN_GETINFOTIP = -413,
};

// A tree item handle is an opaque number the tree looks up in its table; a handle of a deleted
// item (or of another tree, or of a destroyed window) finds nothing. Handles are never reused
// within a process.
enum class TreeItemHandle : uintptr_t {};
using HTREEITEM = TreeItemHandle;

// Reserved values: the parent "root" and the insertion places. No item ever has them.
inline constexpr TreeItemHandle TVI_ROOT = TreeItemHandle(static_cast<uintptr_t>(-0x10000));
inline constexpr TreeItemHandle TVI_FIRST = TreeItemHandle(static_cast<uintptr_t>(-0xFFFF));
inline constexpr TreeItemHandle TVI_LAST = TreeItemHandle(static_cast<uintptr_t>(-0xFFFE));
inline constexpr TreeItemHandle TVI_SORT = TreeItemHandle(static_cast<uintptr_t>(-0xFFFD));

inline bool isNull(TreeItemHandle item) { return item == TreeItemHandle{}; }

// One item of a notification: its handle and its value.
struct TreeViewItem {
    TreeItemHandle hItem{};
    LPARAM lParam = 0;
};

// The record of the tree's TVN_ notifications (WM_NOTIFY's lparam). action: TVN_SELCHANGED's
// cause (TVC_UNKNOWN by program, TVC_BYMOUSE, TVC_BYKEYBOARD) or TVN_ITEMEXPANDED's
// TVE_COLLAPSE / TVE_EXPAND. ptDrag: TVN_BEGINDRAG's press point (client coordinates).
// text: TVN_ENDLABELEDIT's new text (none when the edit was cancelled) and the text the
// parent fills in for TVN_GETINFOTIP (UTF-8).
struct TreeViewNotify {
    NotifyHeader hdr;
    int action = 0;
    TreeViewItem itemOld;
    TreeViewItem itemNew;
    struct {
        int x = 0;
        int y = 0;
    } ptDrag;
    std::optional<std::string> text;
};
// ---- end of the input controls' codes ----

// Tool-bar button states and styles (ToolBar).
constexpr uint8_t TBSTATE_CHECKED = 0x01;
constexpr uint8_t TBSTATE_PRESSED = 0x02;
constexpr uint8_t TBSTATE_ENABLED = 0x04;
constexpr uint8_t TBSTATE_HIDDEN = 0x08;
constexpr uint8_t TBSTATE_INDETERMINATE = 0x10;
constexpr uint8_t TBSTYLE_BUTTON = 0x00;
constexpr uint8_t TBSTYLE_SEP = 0x01;
constexpr uint8_t TBSTYLE_CHECK = 0x02;
constexpr uint8_t TBSTYLE_GROUP = 0x04;
constexpr uint8_t TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
constexpr uint8_t TBSTYLE_DROPDOWN = 0x08;

// ---- tab-control codes (TabbedPane) ----
enum : UINT {
    WM_DRAWITEM = 0x002B,
    TCM_GETITEMCOUNT = 0x1304,
    TCM_GETITEMA = 0x1305,
    TCM_SETITEMA = 0x1306,
    TCM_INSERTITEMA = 0x1307,
    TCM_DELETEITEM = 0x1308,
    TCM_GETITEMRECT = 0x130A,
    TCM_GETCURSEL = 0x130B,
    TCM_SETCURSEL = 0x130C,
    TCM_HITTEST = 0x130D,
    TCM_GETROWCOUNT = 0x132C,
    TCM_GETITEMW = TCM_GETITEMA,
    TCM_SETITEMW = TCM_SETITEMA,
    TCM_INSERTITEMW = TCM_INSERTITEMA,
};
enum : int { TCN_SELCHANGE = -551 };
enum : uint32_t {
    TCIF_TEXT = 0x0001u,
    TCIF_IMAGE = 0x0002u,
    TCIF_PARAM = 0x0008u,
};
enum : uint32_t {
    TCHT_NOWHERE = 0x0001u,
    TCHT_ONITEM = 0x0006u,
};
// A tab record: the text is owned, whole (no caller buffer); lParam carries the page.
struct TCITEM {
    uint32_t mask = 0;
    std::u16string pszText;
    int iImage = -1;
    LPARAM lParam = 0;
};
struct TCHITTESTINFO {
    struct {
        int x = 0;
        int y = 0;
    } pt;
    uint32_t flags = 0;
};
// ---- end of the tab-control codes ----

}  // namespace toolkit

// List-view, header, custom-draw and rebar codes and records.
#include "toolkit/list_view_messages.h"
