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

// Several dkit calls one after the other in one forked child, each with its own outputs and exit
// code, for a test that asks the same kind of question many times (a window after another): the
// fork, the child's first writes to the pages it shares with this process and the leak check at
// its end are paid once instead of once a call. Each call starts its command afresh (its own
// session and windows), but the calls share the child's statics: a test uses a series where the
// calls answer as separate children do. A call that ends the child (a crash, an exit) after
// others runs again, with the calls after it, in a child of its own; the first call of a child
// that ends it answers the child's status, the calls after it are not run (status -1). A leak
// fails the last call (the leak check runs when the child ends).
std::vector<DkitResult> runDkitSeries(const std::vector<std::vector<std::string>>& calls);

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
