#pragma once
// The editor's command ids and the names menu files give them. Ids below 200 come from the
// tool bar; the named ones from menus and shortcuts. A menu item carries the command id in the
// low 16 bits of its identifier and an argument (its position, or a language index) in the high.
#include <string>
#include <string_view>

namespace editor {

enum Command : int {
    CmdPencil = 3, CmdLine = 4, CmdPaint = 5, CmdZoomIn = 6, CmdZoomOut = 7, CmdUnused8 = 8,
    CmdLayer1 = 9, CmdLayer2 = 10, CmdLayer3 = 11, CmdEventLayer = 12, CmdAreaLayer = 13,
    CmdAlwaysOnTop = 14, CmdUnused15 = 15, CmdAudio = 16, CmdTestPlay = 17,
    CmdExportMapAsHtml = 21,
    CmdCreate = 200, CmdOpen = 201, CmdClose = 202, CmdSave = 203, CmdSaveAsImage = 204,
    CmdExportProject = 205, CmdExit = 207, CmdUndo = 208, CmdRedo = 209, CmdReplace = 210,
    CmdPhotoMapping = 211, CmdRotate = 212, CmdReflect = 213, CmdAbsoluteCoordinate = 215,
    CmdMenuLayer1 = 216, CmdMenuAreaLayer = 220, CmdOpenDatabase = 221, CmdOpenResourceManager = 222,
    CmdOpenFlagManager = 223, CmdOpenStringTableManager = 224, CmdTileSettings = 225,
    CmdOpenTreasureBox = 226, CmdOpenSystemDialog = 227, CmdVisitSite = 228, CmdOnlineHelp = 229,
    CmdAbout = 230, CmdOpenNpcDatabase = 232, CmdOpenMessageTable = 233, CmdOpenScriptDatabase = 234,
    CmdOpenNovelScriptDatabase = 235, CmdOpenFormulaDatabase = 236, CmdOpenMarkerDatabase = 237,
    CmdOpenTypeDatabase = 238, CmdLanguage = 245, CmdShift = 250, CmdMapGenerator = 251,
};

// The id of a command name (case-sensitive), or 0 for a name no command has.
int commandIdOf(std::string_view name);
// The first name of a command id, or empty.
std::string commandNameOf(int id);
// Whether a command reads its argument, so each argument may have its own shortcut.
bool commandTakesArgument(int id);

inline int makeCommand(int id, int argument) { return (id & 0xFFFF) | (argument << 16); }

}  // namespace editor
