/*
 * Passes play events to one sink shared by all threads and writes payloads in the transcript's
 * escaped form. The script error flag is kept per thread, so a box on one thread does not mark
 * reports on another.
 */
#include "game/windows/play_events.h"

#include <atomic>
#include <cstdio>

#include "foundation/message_box.h"
#include "foundation/text_conversion.h"

namespace game {

namespace {
std::atomic<PlayEventSink*> currentSink{nullptr};
thread_local bool reportingScriptError = false;
}

void setPlayEventSink(PlayEventSink* sink) { currentSink.store(sink); }

bool hasPlayEventSink() { return currentSink.load() != nullptr; }

void reportPlayEvent(std::string_view word, std::u16string_view payload) {
    // The pointer is loaded once, so the null test and the call use the same sink even if it is
    // replaced in between.
    if (PlayEventSink* sink = currentSink.load()) sink->onPlayEvent(word, payload);
}

void reportScriptError(std::u16string_view report) {
    reportPlayEvent("error", report);
    reportingScriptError = true;
    showMessage(report);
    reportingScriptError = false;
}

bool isReportingScriptError() { return reportingScriptError; }

std::string escapePlayPayload(std::u16string_view text, bool escapeBar) {
    std::string out;
    std::u16string plain;
    // Plain units are gathered and converted as a run, which keeps surrogate pairs whole; flushing
    // before each escape keeps the order.
    auto flush = [&] {
        if (!plain.empty()) out += toMultiByte(plain);
        plain.clear();
    };
    for (char16_t c : text) {
        const char* escape = nullptr;
        switch (c) {
        case u'\\': escape = "\\\\"; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case u'\t': escape = "\\t"; break;
        case u'|': escape = escapeBar ? "\\|" : nullptr; break;
        case kPlayEntrySeparator: escape = escapeBar ? "|" : nullptr; break;
        default: break;
        }
        if (!escape && c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            flush();
            out += buffer;
            continue;
        }
        if (escape) {
            flush();
            out += escape;
        } else {
            plain.push_back(c);
        }
    }
    flush();
    return out;
}

}  // namespace game
