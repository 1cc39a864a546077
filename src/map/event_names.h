#pragma once
// The names the editor gives new events and the rule a typed event name must pass.
#include <string>
#include <string_view>

class EventManager;

// base + "000" when no event has that name; else base + the event count, the count + 1, ...
// formatted "%03d", the first that no event has (names compared exactly, first language).
std::u16string makeUniqueEventName(const EventManager& events, std::u16string_view base);

enum class EventNameProblem {
    None,
    Empty,              // "Please enter the name"
    Taken,              // "There is an event with the same name"
    InvalidCharacters,  // "Contains invalid characters": " ' < > CR LF
};

// The first-language name a pasted copy of an event takes: its own when the rule below passes
// it for a new event, else makeUniqueEventName of it without the characters the rule refuses
// and without its trailing digits ("No" when nothing is left): "Chest" gives "Chest000",
// "No000" "No" followed by the event count.
std::u16string makePastedEventName(const EventManager& events, std::u16string_view name);

// A name equal to the one the event had when the dialog opened always passes.
EventNameProblem checkEventName(const EventManager& events, std::u16string_view name,
                                std::u16string_view nameAtOpening);
// The English text (string-table key) of a problem; empty for None.
const char* getEventNameMessage(EventNameProblem problem);
