// A language file from arbitrary bytes: its menu built into the headless model with its
// shortcut table, updated as a pop-up opens and printed. Nothing may crash or loop.
#include <cstdint>
#include <string>

#include "../database/quiet_notifier.h"
#include "editor/frame/menu_builder.h"
#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        platform::setWarningSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::u16string text;
    decodeText(data, size, text);
    XMLParser parser;
    if (!parser.parse(text)) return 0;
    const Element* menu = parser.findElement(u"Menu");
    if (!menu) return 0;
    editor::MenuModel model = editor::buildMenuModel(*menu, {"English.xml", "Japanese.xml"}, "Languages/English.xml");
    editor::updateMenuState(model, {false, true, false, 2});
    (void)editor::dumpMenu(model);
    return 0;
}
