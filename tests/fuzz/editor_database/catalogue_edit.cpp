// Bytes up to the first NUL as a catalogue document for the landed reader, the rest as moves,
// removals, option and scale changes on a CatalogueEdit; then its restore. The catalogue
// written after the restore equals the one written before the edits.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../database/quiet_notifier.h"
#include "editor/database/catalogue_edit.h"
#include "platform/notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto installed = platform::setNotifier(std::make_shared<QuietNotifier>());
    (void)installed;
    size_t split = 0;
    while (split < size && data[split] != 0) ++split;
    std::u16string text;
    text.reserve(split);
    for (size_t i = 0; i < split; ++i) text += static_cast<char16_t>(data[i]);
    XMLParser parser;
    if (!parser.parse(text)) return 0;
    GameResourceManager catalogue;
    catalogue.readDocument(parser.getRootElement());
    const std::u16string before = catalogue.toXmlElement()->writeElement();
    editor::CatalogueEdit edit(catalogue);
    for (size_t i = split + 1; i + 3 < size; i += 4) {
        const int kind = 1 + data[i + 1] % 9;
        const int a = data[i + 2] % 8 - 1;
        const int b = data[i + 3] % 8 - 1;
        switch (data[i] % 4) {
        case 0: edit.move(kind, a, b); break;
        case 1: edit.remove(kind, {a, b}); break;
        case 2: edit.setOptions(kind, a, (b & 1) != 0, (b & 2) != 0); break;
        default: catalogue.setScale(ResourceEnemyImage, static_cast<float>(a) / 4.0f); break;
        }
    }
    edit.restore();
    if (catalogue.toXmlElement()->writeElement() != before) std::abort();
    return 0;
}
