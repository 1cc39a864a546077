#pragma once
// The program's private temporary folder: made on first use with mkdtemp (mode 0700) under
// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp, named "<prefix>-<process id>-XXXXXX"; removed
// recursively, without following symbolic links, at normal exit, and on SIGINT, SIGTERM and
// SIGHUP once removeTempFolderOnSignals was called. Folders of the same prefix that a process
// no longer running left behind (killed, crashed) are removed when a new one is made. Never a
// fixed shared name, so two programs or two users never meet in it. A forked child makes its
// own folder and leaves its parent's alone.
#include <string>
#include <vector>

namespace platform {

// The name prefix of folders made from now on (default: the program's name). '/' becomes '_'.
void setTempFolderPrefix(std::string prefix);
// Folders "<prefix>-<pid>-XXXXXX" of this user (real folders, not links) whose process no
// longer runs, in the three bases, as absolute paths.
std::vector<std::string> listStaleTempFolders(const std::string& prefix);
// With true, making a folder leaves the stale ones of its prefix alone (a program that offers
// them for recovery); the default removes them.
void setKeepStaleTempFolders(bool keep);
// Makes the folder when there is none. True when it was made by this call; false when one
// already existed or it could not be made (`error` then receives the reason).
bool createTempFolder(std::string* error = nullptr);
// The folder with a trailing '/', made when missing; empty (with a warning) when it cannot be.
std::string getTempFolder();
// Whether this process currently has its folder.
bool hasTempFolder();
// Removes the folder and everything in it; the next use makes a new one. False when
// something could not be removed.
bool removeTempFolder();
// Installs handlers of SIGINT, SIGTERM and SIGHUP (where they still have their default
// action) that remove the folder, then end the process as the signal would have.
void removeTempFolderOnSignals();

}  // namespace platform
