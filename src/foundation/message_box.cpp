/*
 * Funnels every form of message into the UTF-8 overload, the one place that calls the notifier:
 * UTF-16 text is converted first and numbers become decimal text.
 */
#include "foundation/message_box.h"

#include <string>

#include "foundation/text_conversion.h"
#include "platform/notifier.h"

namespace {
constexpr const char* kTitle = "Quarnix";
}

int showMessage(std::string_view text, void*) {
    platform::notifier().showMessage(kTitle, std::string(text), platform::NotifyIcon::None);
    return 0;
}

int showMessage(std::u16string_view text, void* owner) { return showMessage(toMultiByte(text), owner); }

int showNumber(int value) { return showMessage(intToString(value)); }

const char* getUnknownText() { return "???"; }
