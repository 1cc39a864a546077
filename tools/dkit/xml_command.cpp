// dkit xml normalize IN OUT: reads an XML file as the programs do (encoding detection, the
// declaration check and its retry, the error report) and saves it in the writer's layout.
#include <cstring>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "foundation/xml_parser.h"

namespace xml_command {

namespace {

int normalize(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].rfind("--", 0) == 0 || args[1].rfind("--", 0) == 0)
        return dkit::usageError("xml normalize");
    XMLParser parser;
    if (!parser.load(std::filesystem::path(args[0]))) {
        switch (parser.getLoadStatus()) {
        case XmlLoadStatus::Missing: return dkit::fail(args[0] + ": " + std::strerror(ENOENT));
        case XmlLoadStatus::Empty: return dkit::fail(args[0] + ": empty file");
        case XmlLoadStatus::Unreadable: return dkit::fail(args[0] + ": cannot be read");
        default: return dkit::fail(args[0] + ": not a readable XML document");
        }
    }
    if (!parser.saveAs(std::filesystem::path(args[1])))
        return dkit::fail(args[1] + ": cannot be written");
    return 0;
}

const dkit::Registration normalizeCommand({
    "xml normalize",
    "xml normalize IN OUT",
    "Reads the XML file IN (detecting its encoding and checking it against the declaration)\n"
    "and writes it to OUT in the encoding its declaration names, in the canonical layout: one\n"
    "TAB per level, CR LF line ends, attributes in their order. Errors are reported with row,\n"
    "column and the offending line; the exit status is then 1.",
    normalize,
});

}  // namespace

}  // namespace xml_command
