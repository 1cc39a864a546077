#pragma once
// Start-up of the toolkit, on the GUI thread once a QApplication exists: declares the main
// thread and serves its call queue from the Qt event loop, takes the system-colour snapshot,
// connects focus changes (WM_SETFOCUS / WM_KILLFOCUS), installs the pointer filter and the
// queue of posted messages. Programs and dkit call it once; later calls do nothing.
namespace toolkit {

void start();
bool isStarted();

}  // namespace toolkit
