// Ini files from arbitrary bytes: a file with a line past the longest reads as nothing;
// writing an unchanged document gives the bytes back; every entry read, written into a new
// document and read again, has the same value; and adding a key to the document keeps every
// other entry as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/case_fold.h"
#include "platform/ini_file.h"

using platform::IniDocument;

namespace {

void expectEntries(const IniDocument& doc, const std::vector<IniDocument::Entry>& entries) {
    for (const IniDocument::Entry& e : entries)
        if (doc.find(e.section, e.key) != e.value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string refusal;
    IniDocument doc = IniDocument::parse(bytes, &refusal);
    if (!refusal.empty()) {
        // A line past the longest: nothing is read.
        if (!doc.entries().empty() || !doc.serialize().empty()) std::abort();
        return 0;
    }
    if (doc.serialize() != bytes) std::abort();
    const std::vector<IniDocument::Entry> entries = doc.entries();
    expectEntries(doc, entries);

    IniDocument copy;
    std::vector<IniDocument::Entry> written;
    for (const IniDocument::Entry& e : entries)
        if (!copy.setString(e.section, e.key, e.value)) written.push_back(e);
    expectEntries(IniDocument::parse(copy.serialize()), written);

    if (doc.setString(u"Fuzz", u"Added", u" value ")) std::abort();
    const IniDocument edited = IniDocument::parse(doc.serialize());
    if (edited.find(u"fuzz", u"added") != u" value ") std::abort();
    for (const IniDocument::Entry& e : entries) {
        if (platform::equalsFolded(e.section, u"fuzz") && platform::equalsFolded(e.key, u"added"))
            continue;
        if (edited.find(e.section, e.key) != e.value) std::abort();
    }
    return 0;
}
