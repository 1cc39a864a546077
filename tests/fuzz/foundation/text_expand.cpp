// The input, read as UTF-16 code units, is expanded by a string table holding a few variables
// (one of them refers to itself). The pass must end, and the result may grow by at most one
// variable text per "[" of the input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static StringTable* table = [] {
        auto* made = new StringTable();
        made->set(u"[name]", u"[name][name]");
        made->set(u"[a]", u"Ann\\n");
        made->set(u"[]", u"empty key");
        made->set(u"[b]", u"");
        return made;
    }();
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const size_t brackets = static_cast<size_t>(std::count(text.begin(), text.end(), u'['));
    std::u16string expanded = text;
    table->expand(expanded);
    if (expanded.size() > text.size() + brackets * std::u16string(u"[name][name]").size()) std::abort();
    std::u16string again = text;
    table->translate(again);
    if (again != expanded) std::abort();
    return 0;
}
