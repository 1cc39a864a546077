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
