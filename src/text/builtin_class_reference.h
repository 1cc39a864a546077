#pragma once
// The built-in class reference: one "class" element per documented script class (the class
// "Global" for global functions) with its functions, parameters, return values, examples and
// notes; and the hint text built from it for a name, a script-like text whose headings are
// "//" comments. Texts are UTF-16 throughout.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml_parser.h"

namespace text {

class BuiltinClassReference {
public:
    // Reads a reference; a file that cannot be read or parsed gives one message (the XML
    // reader's) and an empty reference, whose hints are the bare names.
    bool load(const std::filesystem::path& path);
    bool parse(std::u16string_view text);

    // The documentation of a name; `receiver` is the class before the dot of a member, or
    // empty for a global name. The bare name when the reference does not know it.
    std::u16string buildHint(std::u16string_view name, std::u16string_view receiver) const;

private:
    void indexClasses();

    XMLParser xml;
    // Every "class" element of the document, in document order.
    std::vector<const Element*> classes;
};

// The description of a function or detail element, line breaks kept, ending in CR LF; empty
// without a "description".
std::u16string getDescription(const Element* element);
// The parameter list of a function; appends the parameter section to `description`.
std::u16string buildSignature(const Element* function, std::u16string& description);

}  // namespace text
