#pragma once
// List-view, header and rebar codes and records, with their classic numbers: the table
// interface (Table's list view and TableComponent) is spoken in these messages, and owners
// send and post them. One code per message, the number of the narrow form; the wide names
// alias it. Record texts are owned UTF-16 strings, whole: there is no caller buffer to cut them.
// Included by messages.h; not meant to be included on its own.
#include <cstdint>
#include <string>

namespace toolkit {

// ---- list-view messages ----
enum : UINT {
    LVM_FIRST = 0x1000,
    LVM_GETBKCOLOR = 0x1000,
    LVM_SETBKCOLOR = 0x1001,
    LVM_GETIMAGELIST = 0x1002,
    LVM_SETIMAGELIST = 0x1003,
    LVM_GETITEMCOUNT = 0x1004,
    LVM_GETITEMA = 0x1005,
    LVM_SETITEMA = 0x1006,
    LVM_INSERTITEMA = 0x1007,
    LVM_DELETEITEM = 0x1008,
    LVM_DELETEALLITEMS = 0x1009,
    LVM_GETNEXTITEM = 0x100C,
    LVM_FINDITEMA = 0x100D,
    LVM_GETITEMRECT = 0x100E,
    LVM_HITTEST = 0x1012,
    LVM_ENSUREVISIBLE = 0x1013,
    LVM_REDRAWITEMS = 0x1015,
    LVM_GETCOLUMNA = 0x1019,
    LVM_SETCOLUMNA = 0x101A,
    LVM_INSERTCOLUMNA = 0x101B,
    LVM_DELETECOLUMN = 0x101C,
    LVM_GETCOLUMNWIDTH = 0x101D,
    LVM_SETCOLUMNWIDTH = 0x101E,
    LVM_GETHEADER = 0x101F,
    LVM_CREATEDRAGIMAGE = 0x1021,
    LVM_GETTEXTCOLOR = 0x1023,
    LVM_SETTEXTCOLOR = 0x1024,
    LVM_GETTEXTBKCOLOR = 0x1025,
    LVM_SETTEXTBKCOLOR = 0x1026,
    LVM_GETTOPINDEX = 0x1027,
    LVM_GETCOUNTPERPAGE = 0x1028,
    LVM_UPDATE = 0x102A,
    LVM_SETITEMSTATE = 0x102B,
    LVM_GETITEMSTATE = 0x102C,
    LVM_GETITEMTEXTA = 0x102D,
    LVM_SETITEMTEXTA = 0x102E,
    LVM_SETITEMCOUNT = 0x102F,
    LVM_SORTITEMS = 0x1030,
    LVM_GETSELECTEDCOUNT = 0x1032,
    LVM_SETEXTENDEDLISTVIEWSTYLE = 0x1036,
    LVM_GETEXTENDEDLISTVIEWSTYLE = 0x1037,
    LVM_GETSUBITEMRECT = 0x1038,
    LVM_SUBITEMHITTEST = 0x1039,
    LVM_GETITEMW = LVM_GETITEMA,
    LVM_SETITEMW = LVM_SETITEMA,
    LVM_INSERTITEMW = LVM_INSERTITEMA,
    LVM_FINDITEMW = LVM_FINDITEMA,
    LVM_GETCOLUMNW = LVM_GETCOLUMNA,
    LVM_SETCOLUMNW = LVM_SETCOLUMNA,
    LVM_INSERTCOLUMNW = LVM_INSERTCOLUMNA,
    LVM_GETITEMTEXTW = LVM_GETITEMTEXTA,
    LVM_SETITEMTEXTW = LVM_SETITEMTEXTA,
};

// ---- header messages ----
enum : UINT {
    HDM_FIRST = 0x1200,
    HDM_GETITEMCOUNT = 0x1200,
    HDM_GETITEMA = 0x1203,
    HDM_SETITEMA = 0x1204,
    HDM_GETITEMRECT = 0x1207,
    HDM_GETITEMW = HDM_GETITEMA,
    HDM_SETITEMW = HDM_SETITEMA,
};

// ---- notify codes of lists, custom draw and rebars ----
enum : int {
    NM_DBLCLK = -3,
    NM_CUSTOMDRAW = -12,
    LVN_ITEMCHANGED = -101,
    LVN_DELETEITEM = -103,
    LVN_DELETEALLITEMS = -104,
    LVN_COLUMNCLICK = -108,
    LVN_BEGINDRAG = -109,
    LVN_KEYDOWN = -155,
    RBN_HEIGHTCHANGE = -831,
};

// Item states (LVIS_) and the state-image bits.
enum : uint32_t {
    LVIS_FOCUSED = 0x0001u,
    LVIS_SELECTED = 0x0002u,
    LVIS_CUT = 0x0004u,
    LVIS_DROPHILITED = 0x0008u,
    LVIS_OVERLAYMASK = 0x0F00u,
    LVIS_STATEIMAGEMASK = 0xF000u,
};
// The state-image index of a state word and the state word of an index (bits 12-15).
constexpr uint32_t indexToStateImageMask(uint32_t index) { return (index & 0xFu) << 12; }
constexpr uint32_t stateImageMaskToIndex(uint32_t state) { return (state & LVIS_STATEIMAGEMASK) >> 12; }

// Which LVITEM fields are meant (LVIF_).
enum : uint32_t {
    LVIF_TEXT = 0x0001u,
    LVIF_IMAGE = 0x0002u,
    LVIF_PARAM = 0x0004u,
    LVIF_STATE = 0x0008u,
    LVIF_INDENT = 0x0010u,
};

// LVM_GETNEXTITEM's relations (LVNI_).
enum : uint32_t {
    LVNI_ALL = 0x0000u,
    LVNI_FOCUSED = 0x0001u,
    LVNI_SELECTED = 0x0002u,
    LVNI_CUT = 0x0004u,
    LVNI_DROPHILITED = 0x0008u,
    LVNI_ABOVE = 0x0100u,
    LVNI_BELOW = 0x0200u,
    LVNI_TOLEFT = 0x0400u,
    LVNI_TORIGHT = 0x0800u,
};

// LVM_FINDITEM's kinds (LVFI_).
enum : uint32_t {
    LVFI_PARAM = 0x0001u,
    LVFI_STRING = 0x0002u,
    LVFI_PARTIAL = 0x0008u,
    LVFI_WRAP = 0x0020u,
};

// Hit-test answers (LVHT_).
enum : uint32_t {
    LVHT_NOWHERE = 0x0001u,
    LVHT_ONITEMICON = 0x0002u,
    LVHT_ONITEMLABEL = 0x0004u,
    LVHT_ONITEMSTATEICON = 0x0008u,
    LVHT_ONITEM = 0x000Eu,
    LVHT_ABOVE = 0x0008u,
    LVHT_BELOW = 0x0010u,
    LVHT_TORIGHT = 0x0020u,
    LVHT_TOLEFT = 0x0040u,
};

// List-view styles (window style bits) and extended styles (LVS_EX_).
enum : uint32_t {
    LVS_REPORT = 0x0001u,
    LVS_SINGLESEL = 0x0004u,
    LVS_SHOWSELALWAYS = 0x0008u,
    LVS_OWNERDATA = 0x1000u,
    LVS_NOSORTHEADER = 0x8000u,
};
enum : uint32_t {
    LVS_EX_GRIDLINES = 0x0001u,
    LVS_EX_SUBITEMIMAGES = 0x0002u,
    LVS_EX_CHECKBOXES = 0x0004u,
    LVS_EX_TRACKSELECT = 0x0008u,
    LVS_EX_HEADERDRAGDROP = 0x0010u,
    LVS_EX_FULLROWSELECT = 0x0020u,
    LVS_EX_ONECLICKACTIVATE = 0x0040u,
    LVS_EX_UNDERLINEHOT = 0x0800u,
    LVS_EX_DOUBLEBUFFER = 0x10000u,
};

// LVM_SETIMAGELIST's kinds (LVSIL_): wparam; lparam is the ImageList (not owned by the list).
enum : int {
    LVSIL_NORMAL = 0,
    LVSIL_SMALL = 1,
    LVSIL_STATE = 2,
};

// LVM_SORTITEMS' comparison: (item data a, item data b, the caller's parameter), negative
// when a goes first. Passed as lparam; wparam is the parameter.
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// LVM_SETCOLUMNWIDTH's special widths (LVSCW_).
enum : int {
    LVSCW_AUTOSIZE = -1,
    LVSCW_AUTOSIZE_USEHEADER = -2,
};

// LVM_GETITEMRECT's parts (LVIR_), passed in the record's left field.
enum : int {
    LVIR_BOUNDS = 0,
    LVIR_ICON = 1,
    LVIR_LABEL = 2,
    LVIR_SELECTBOUNDS = 3,
};

// LVCOLUMN fields (LVCF_) and column formats (LVCFMT_).
enum : uint32_t {
    LVCF_FMT = 0x0001u,
    LVCF_WIDTH = 0x0002u,
    LVCF_TEXT = 0x0004u,
    LVCF_SUBITEM = 0x0008u,
};
enum : int {
    LVCFMT_LEFT = 0x0000,
    LVCFMT_RIGHT = 0x0001,
    LVCFMT_CENTER = 0x0002,
};

// Header item fields (HDI_) and formats (HDF_).
enum : uint32_t {
    HDI_WIDTH = 0x0001u,
    HDI_TEXT = 0x0002u,
    HDI_FORMAT = 0x0004u,
    HDI_LPARAM = 0x0008u,
};
enum : int {
    HDF_LEFT = 0x0000,
    HDF_RIGHT = 0x0001,
    HDF_CENTER = 0x0002,
    HDF_STRING = 0x4000,
    HDF_SORTDOWN = 0x0200,
    HDF_SORTUP = 0x0400,
};

// Custom-draw stages (CDDS_), answers (CDRF_) and item states (CDIS_).
enum : uint32_t {
    CDDS_PREPAINT = 0x00000001u,
    CDDS_POSTPAINT = 0x00000002u,
    CDDS_ITEM = 0x00010000u,
    CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT,
    CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT,
    CDDS_SUBITEM = 0x00020000u,
};
enum : LRESULT {
    CDRF_DODEFAULT = 0x00,
    CDRF_NEWFONT = 0x02,
    CDRF_SKIPDEFAULT = 0x04,
    CDRF_NOTIFYPOSTPAINT = 0x10,
    CDRF_NOTIFYITEMDRAW = 0x20,
    CDRF_NOTIFYSUBITEMDRAW = 0x20,
};
enum : uint32_t {
    CDIS_SELECTED = 0x0001u,
    CDIS_GRAYED = 0x0002u,
    CDIS_DISABLED = 0x0004u,
    CDIS_CHECKED = 0x0008u,
    CDIS_FOCUS = 0x0010u,
    CDIS_HOT = 0x0040u,
};

// Rebar band styles (RBBS_) and bar styles (RBS_).
enum : uint32_t {
    RBBS_BREAK = 0x0001u,
    RBBS_FIXEDSIZE = 0x0002u,
    RBBS_CHILDEDGE = 0x0004u,
    RBBS_HIDDEN = 0x0008u,
    RBBS_GRIPPERALWAYS = 0x0080u,
    RBBS_NOGRIPPER = 0x0100u,
};
enum : uint32_t {
    RBS_VARHEIGHT = 0x0200u,
    RBS_BANDBORDERS = 0x0400u,
};

// ---- records ----
struct ListPoint {
    int x = 0;
    int y = 0;
};
struct ListRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A row or cell: iSubItem 0 is the row itself (state, image, data), > 0 a cell's text only.
struct LVITEM {
    uint32_t mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    std::u16string pszText;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};

struct LVCOLUMN {
    uint32_t mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    std::u16string pszText;
    int iSubItem = 0;
};

struct LVHITTESTINFO {
    ListPoint pt;
    uint32_t flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

struct LVFINDINFO {
    uint32_t flags = 0;
    std::u16string psz;
    LPARAM lParam = 0;
};

// LVN_ITEMCHANGED, LVN_BEGINDRAG, LVN_COLUMNCLICK, LVN_DELETEITEM and the NM_ clicks.
struct NMLISTVIEW {
    NotifyHeader hdr;
    int iItem = -1;
    int iSubItem = 0;
    uint32_t uNewState = 0;
    uint32_t uOldState = 0;
    uint32_t uChanged = 0;
    ListPoint ptAction;
    LPARAM lParam = 0;
};

struct NMLVKEYDOWN {
    NotifyHeader hdr;
    uint16_t wVKey = 0;
    uint32_t flags = 0;
};

// NM_CUSTOMDRAW of a list: the painter is not handed out (the colours are the whole answer).
struct NMLVCUSTOMDRAW {
    NotifyHeader hdr;
    uint32_t dwDrawStage = 0;
    ListRect rc;
    uintptr_t dwItemSpec = 0;  // the row
    uint32_t uItemState = 0;   // CDIS_
    LPARAM lItemlParam = 0;    // the row's data
    uint32_t clrText = 0;      // COLORREF
    uint32_t clrTextBk = 0;    // COLORREF
    int iSubItem = 0;
};

struct HDITEM {
    uint32_t mask = 0;
    int cxy = 0;
    std::u16string pszText;
    int fmt = 0;
    LPARAM lParam = 0;
};

// RBN_HEIGHTCHANGE carries the plain header.

}  // namespace toolkit
