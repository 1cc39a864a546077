#pragma once
// Runs a dkit command with arguments and captures what it prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

struct DkitResult {
    int status = -1;
    std::string out;
    std::string err;
};

DkitResult runDkit(const std::vector<std::string>& args);

// A fresh empty folder under the test temporary folder, removed by the caller's fixture.
std::filesystem::path makeScratchFolder(const std::string& name);

// Whole file as bytes; and writing bytes to a file (folders created).
std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// The checked-in fixtures folder tests/fixtures/<sub>.
std::filesystem::path fixturePath(const std::string& sub);

// The lines of a `game play` transcript ("FRAME WORD ...") whose event word is one of `words`,
// with their frame numbers or without them.
std::vector<std::string> transcriptEvents(const std::string& out, const std::vector<std::string>& words,
                                          bool keepFrame);

// What a script fixture expects, read from its comment lines: "// args: A B", "// project: NAME",
// "// expect exit: N", "// expect stderr: TEXT" and "// expect: TEXT" ("// expect:" alone is an
// empty line).
struct ScriptExpectations {
    std::vector<std::string> args;
    std::vector<std::string> out;
    std::vector<std::string> err;
    std::string project;
    int status = 0;
};
ScriptExpectations readScriptExpectations(const std::filesystem::path& file);

// The lines of a text, without their line ends.
std::vector<std::string> textLines(const std::string& text);

// Whether the printed text holds `line` followed by a line end.
bool has(const std::string& out, const std::string& line);

// The ASCII text of a UTF-16LE file with its byte-order mark ('?' for any other unit;
// "<no byte-order mark>" without the mark).
std::string asciiOfUtf16(const std::string& bytes);

// The UTF-16LE units of an ASCII text, without a byte-order mark.
std::string utf16OfAscii(const std::string& ascii);

// The attribute of the n-th element with that name in an XML text, empty when there is none.
std::string attributeOf(const std::string& text, const std::string& element, int n, const std::string& name);

// Whether the lines hold the expected ones in this order (others between them allowed); an
// expected line starting with "~" is a regular expression. Names the first one missing.
::testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected);

// A picture of the editor made by `dkit editor shot` or `dkit editor dialog` on the project
// (settings in scratch/editor.ini, the picture in scratch/GOLDEN), compared with
// tests/fixtures/editor/golden/GOLDEN at tolerance 8. `how` is {"shot", OPTION...} (the
// picture's path appended) or {"dialog", [OPTION...], WHAT, STEP...} (the step "shot:" naming
// the picture).
::testing::AssertionResult editorPictureMatchesGolden(const std::string& golden, const std::vector<std::string>& how,
                                                      const std::filesystem::path& project,
                                                      const std::filesystem::path& scratch);
