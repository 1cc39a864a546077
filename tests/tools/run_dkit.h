#pragma once
// Runs the built dkit program with arguments and captures what it prints.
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
