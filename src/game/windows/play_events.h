#pragma once
// The events a scripted play prints (dkit game play's transcript): scene changes, messages,
// menus, errors, boxes, traces, log lines and more, each a word and an optional text. Without
// a sink installed a report costs one null test. The sink may be called from any thread.
#include <memory>
#include <string>
#include <string_view>

namespace game {

class PlayEventSink {
public:
    virtual ~PlayEventSink() = default;
    // word: one of the transcript's words; payload: the event's text as shown (UTF-16).
    virtual void onPlayEvent(std::string_view word, std::u16string_view payload) = 0;
};

// Installs the sink (null removes it). The caller keeps it alive while installed.
void setPlayEventSink(PlayEventSink* sink);
bool hasPlayEventSink();
void reportPlayEvent(std::string_view word, std::u16string_view payload = {});

// A script error report (a compile error as the interpreter words it): the `error` event, then
// the "Quarnix" box. While the box is shown isReportingScriptError() is true on this thread, so
// a recording notifier does not print the same text again as a `box`.
void reportScriptError(std::u16string_view report);
bool isReportingScriptError();

// Separates the entries of a `menu` or `list` payload (printed as a bare "|", while a "|" of
// an entry's own text is printed "\|").
inline constexpr char16_t kPlayEntrySeparator = u'\x1F';

// The payload in the transcript's form: UTF-8 with "\" "\\", LF "\n", CR "\r", TAB "\t", other
// units below 0x20 "\u00XX", and with `escapeBar` "|" as "\|".
std::string escapePlayPayload(std::u16string_view text, bool escapeBar = false);

// Whether an event's payload is a row of entries (`menu`, `list` and the reports built like them),
// printed with bars between the entries.
inline bool hasPlayEntries(std::string_view word) {
    return word == "menu" || word == "list" || word == "entries" || word == "figures";
}

}  // namespace game
