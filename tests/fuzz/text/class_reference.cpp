// Class references from arbitrary bytes: decoded, parsed, and hints built for every class and
// function name found plus a few fixed names. Nothing may crash or loop.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "text/builtin_class_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string decoded;
    decodeText(data, size, decoded);
    text::BuiltinClassReference reference;
    reference.parse(decoded);
    XMLParser names;
    std::vector<std::u16string> classes{u"", u"Global", u"Math", u"x"};
    std::vector<std::u16string> functions{u"", u"draw", u"getName"};
    if (names.parse(decoded)) {
        for (const Element* c : names.getElements(u"class")) {
            classes.push_back(c->getAttribute(u"name"));
            for (const Element* f : c->getElementsByTagName(u"function")) functions.push_back(f->getAttribute(u"name"));
        }
    }
    for (const std::u16string& receiver : classes) {
        (void)reference.buildHint(receiver, u"");
        for (const std::u16string& name : functions) (void)reference.buildHint(name, receiver);
    }
    return 0;
}
