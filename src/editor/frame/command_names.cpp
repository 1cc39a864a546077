/*
 * Translates between the command names of menu files and the numeric ids through one constant
 * table, searched from the front so the first match wins. A failed lookup gives 0 or an empty
 * string, not an error.
 */
#include "editor/frame/command_names.h"

#include <array>
#include <utility>

namespace editor {

namespace {

// The size is spelled out, so an added name needs 41 raised too, or the build fails.
constexpr std::array<std::pair<std::string_view, int>, 41> kNames{{
    {"create", 200}, {"open", 201}, {"close", 202}, {"save", 203}, {"saveAsImage", 204},
    {"exportProject", 205}, {"exit", 207}, {"undo", 208}, {"redo", 209}, {"replace", 210},
    {"photoMapping", 211}, {"rotate", 212}, {"reflect", 213}, {"absoluteCoordinate", 215},
    {"layer1", 216}, {"layer2", 217}, {"layer3", 218}, {"eventLayer", 219}, {"areaLayer", 220},
    {"openDatabase", 221}, {"openResourceManager", 222}, {"openFlagManager", 223},
    {"openStringTableManager", 224}, {"tileSettings", 225}, {"openTreasureBox", 226},
    {"openSystemDialog", 227}, {"visitSite", 228}, {"onlineHelp", 229}, {"about", 230},
    {"openNpcDatabase", 232}, {"openMessageTable", 233}, {"openScriptDatabase", 234},
    {"openNovelScriptDatabase", 235}, {"openFormulaDatabase", 236}, {"openMarkerDatabase", 237},
    {"openTypeDatabase", 238}, {"language", 245}, {"shift", 250}, {"mapGenerator", 251},
    // Test play has no button on show and no name in the table it comes from; this name lets a
    // menu file reach it.
    {"testPlay", 17}, {"photoMapping", 211},
}};

}  // namespace

int commandIdOf(std::string_view name) {
    for (const auto& [text, id] : kNames) {
        if (text == name) return id;
    }
    return 0;
}

// Of the ids below 200 only 17 has a name: 216 gives "layer1", but 9 (CmdLayer1) gives an empty
// string.
std::string commandNameOf(int id) {
    for (const auto& [text, value] : kNames) {
        if (value == id) return std::string(text);
    }
    return {};
}

// Expects the bare id: makeCommand(245, 2) is 131317, which matches only after it is cut to its
// low 16 bits, 245.
bool commandTakesArgument(int id) { return id == CmdOpenStringTableManager || id == CmdLanguage || id == CmdShift; }

}  // namespace editor
