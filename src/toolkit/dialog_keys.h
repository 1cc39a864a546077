#pragma once
// The dialog keys (an application event filter installed by toolkit::start): for a key press
// in any window of a toolkit dialog, the focused window is asked WM_GETDLGCODE. Tab and
// Shift+Tab without DLGC_WANTTAB / DLGC_WANTALLKEYS run the focus walk; Enter and Esc without
// DLGC_WANTALLKEYS send WM_COMMAND IDOK / IDCANCEL (control null) to the dialog; those keys are
// consumed. Every other key goes to the focused window; arrow keys do not move between
// controls. In a property page the page first sees PSN_TRANSLATEACCELERATOR.
class QObject;
class QKeyEvent;
class QWidget;

namespace toolkit {

void installDialogKeys(QObject* application);
// Runs the dialog keys for a press in target; true when the key was consumed.
bool handleDialogKey(QWidget* target, QKeyEvent* key);

}  // namespace toolkit
