#pragma once
// What the two checkers share: the problem lines they print, XML files read with the reader's
// own error report captured, and the bracketed variables of a text.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/xml_parser.h"

namespace check_report {

class Report {
public:
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Notes count as problems only when `strict`.
    void note(std::string line) { notes.push_back(std::move(line)); }
    size_t count(bool strict) const { return lines.size() + (strict ? notes.size() : 0); }
    // Problems in the order found, then the notes.
    void print(FILE* out) const;

private:
    std::vector<std::string> lines;
    std::vector<std::string> notes;
};

// Loads an XML file. On failure adds "KIND: SHOWN: first line of the reader's report" (or
// "cannot read" for a missing file) and answers null.
std::unique_ptr<XMLParser> loadXml(const std::filesystem::path& file, const std::string& kind, const std::string& shown,
                                   Report& report);
// The first line of a parser report (its line breaks dropped).
std::string firstLine(const std::string& text);
// The distinct "[...]" variables of a text, sorted.
std::set<std::u16string> variablesOf(std::u16string_view text);

}  // namespace check_report
