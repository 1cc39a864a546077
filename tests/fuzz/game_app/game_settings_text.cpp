// Settings texts: bytes as UTF-16 through the key-name parser, the name of the result, the
// colour reader, the Resolution split and the gamepad button text. Nothing may crash, and every
// code with a name in the fixed table reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/app/settings_values.h"
#include "game/windows/input_state.h"
#include "toolkit/key_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const uint16_t code = toolkit::keyNameToCode(text);
    (void)toolkit::keyCodeToName(code);
    (void)game::app::parseSettingsColor(text);
    const game::app::ResolutionText resolution = game::app::parseResolutionText(text);
    (void)resolution;
    (void)game::gamepadMaskOfText(std::string_view(reinterpret_cast<const char*>(data), size));

    // Round trip of the plain code made from the first byte (names of the fixed table).
    if (size >= 1) {
        const uint16_t plain = data[0];
        const std::u16string name = toolkit::keyCodeToName(plain);
        const bool shownOnly = name == u"Space" || name == u"Tab" || name == u"Backspace" || name == u"Esc" ||
                               name == u"Shift" || name == u"Ctrl" || name == u"Alt" || name == u"Caps Lock" ||
                               name == u"Scroll Lock" || name == u"LCtrl" || name == u"RCtrl" ||
                               name.rfind(u"Num ", 0) == 0;
        if (!name.empty() && !shownOnly && (toolkit::keyNameToCode(name) & 0xFF) != plain) std::abort();
    }
    return 0;
}
