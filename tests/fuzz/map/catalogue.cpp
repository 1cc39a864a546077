// Text into the XML reader, then the resource catalogue's reader and the sprite list's
// animation reader on a scratch object. The catalogue read is written, parsed and read again:
// the same lists and scale, and the second text written equals the first.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../database/quiet_notifier.h"
#include "map/game_resource_manager.h"
#include "map/sprite.h"
#include "map/sprite_list.h"
#include "platform/notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Parse reports are not shown.
    static const auto installed = platform::setNotifier(std::make_shared<QuietNotifier>());
    (void)installed;
    std::u16string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
    XMLParser parser;
    if (!parser.parse(text)) return 0;
    GameResourceManager catalogue;
    catalogue.readDocument(parser.getRootElement());
    const std::u16string written = catalogue.toXmlElement()->writeElement();
    XMLParser again;
    if (!again.parse(written)) std::abort();
    GameResourceManager reread;
    reread.readDocument(again.getRootElement());
    if (reread.getScale(ResourceEnemyImage) != catalogue.getScale(ResourceEnemyImage)) std::abort();
    for (int kind = 1; kind <= 9; ++kind) {
        const ResourceItemList& a = catalogue.getList(kind);
        const ResourceItemList& b = reread.getList(kind);
        if (a.getCount() != b.getCount()) std::abort();
        for (int i = 0; i < a.getCount(); ++i)
            if (a.get(i)->getId() != b.get(i)->getId() || a.get(i)->getPath() != b.get(i)->getPath()) std::abort();
    }
    if (reread.toXmlElement()->writeElement() != written) std::abort();
    for (const Element* sprite : parser.getElements(u"Sprite")) {
        GameObject object;
        readAnimations(object, *sprite);
    }
    return 0;
}
