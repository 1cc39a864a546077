// Message markup on arbitrary text: bytes become UTF-16LE units, the text is split into pages
// as the message window does, every page is built and revealed stop by stop, and every shown
// text is wrapped at two widths with the line positions and widths checked against the text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/string_table.h"
#include "game/windows/message_document.h"
#include "game/windows/message_window.h"
#include "game/windows/text_measurer.h"
#include "platform/recording_notifier.h"

namespace {

struct Setup {
    Setup() {
        game::setTextMeasurer(std::make_shared<game::FixedWidthMeasurer>(10));
        platform::setNotifier(std::make_shared<platform::RecordingNotifier>());
    }
};

void checkLines(const std::u16string& text, int width) {
    const auto lines = game::wrapMessageLines(text, width, LogFont{});
    size_t previous = 0;
    for (const game::WrappedLine& line : lines) {
        if (line.start < 0 || static_cast<size_t>(line.start) > text.size()) std::abort();
        if (static_cast<size_t>(line.start) < previous) std::abort();
        // A line's characters stand at its position (carriage returns are skipped).
        size_t p = static_cast<size_t>(line.start);
        for (char16_t c : line.text) {
            while (p < text.size() && text[p] == u'\r' && c != u'\r') ++p;
            if (p >= text.size() || text[p] != c) std::abort();
            ++p;
        }
        previous = static_cast<size_t>(line.start);
        // No line is wider than the room, unless it is one character that is wider alone.
        size_t drawn = 0;
        for (char16_t c : line.text) drawn += c == u'\n' || c == u'\r' ? 0 : 1;
        if (drawn > 1 && static_cast<int>(drawn) * 10 > width) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    StringTable::getInstance().clear();
    std::u16string text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    for (const std::u16string& part : game::splitMessagePages(text, true)) {
        game::MessageDocument document;
        document.pages.emplace_back(part, true);
        const game::MessagePage& page = document.pages.back();
        for (const game::MessageRun& run : page.runs)
            if (run.position < 0 || static_cast<size_t>(run.position) > page.text.size()) std::abort();
        for (const game::FontSpan& span : page.spans)
            if (span.start < 0 || span.start > span.end || static_cast<size_t>(span.end) > page.text.size()) std::abort();
        for (size_t guard = 0; guard <= page.runs.size() + 1; ++guard) {
            const std::u16string shown = document.getShownText();
            checkLines(shown, 0);
            checkLines(shown, 100);
            if (!page.nextStop(document.stopPosition, document.runIndex)) break;
        }
    }
    return 0;
}
