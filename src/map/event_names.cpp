/*
 * Finds and checks event names against those an EventManager already holds. A pasted name is tried
 * unchanged through checkEventName and falls back to makeUniqueEventName, so both paths rest on
 * the exact comparison of findEventByName. Nothing here adds an event: asking twice without adding
 * one in between gives the same name.
 */
#include "map/event_names.h"

#include <cstdio>

#include "map/event_manager.h"

std::u16string makeUniqueEventName(const EventManager& events, std::u16string_view base) {
    int n = events.getEventCount();
    std::u16string candidate = std::u16string(base) + u"000";
    char digits[16];
    while (events.findEventByName(candidate) >= 0) {
        // The count is raised before its first use: with 3 events and Chest000 taken, Chest004 is
        // tried next.
        ++n;
        std::snprintf(digits, sizeof digits, "%03d", n);
        candidate = std::u16string(base);
        for (const char* d = digits; *d; ++d) candidate += static_cast<char16_t>(*d);
    }
    return candidate;
}

EventNameProblem checkEventName(const EventManager& events, std::u16string_view name,
                                std::u16string_view nameAtOpening) {
    if (name.empty()) return EventNameProblem::Empty;
    // Must precede the Taken test, as the edited event would find its own name there.
    if (name == nameAtOpening) return EventNameProblem::None;
    if (events.findEventByName(name) >= 0) return EventNameProblem::Taken;
    if (name.find_first_of(u"\"'<>\r\n") != std::u16string_view::npos) return EventNameProblem::InvalidCharacters;
    return EventNameProblem::None;
}

std::u16string makePastedEventName(const EventManager& events, std::u16string_view name) {
    // The empty opening name exempts nothing, because an empty name has already been refused.
    if (checkEventName(events, name, {}) == EventNameProblem::None) return std::u16string(name);
    std::u16string base;
    for (const char16_t c : name)
        if (std::u16string_view(u"\"'<>\r\n").find(c) == std::u16string_view::npos) base += c;
    while (!base.empty() && base.back() >= u'0' && base.back() <= u'9') base.pop_back();
    // Chest012, if taken, is numbered anew from Chest; 012 leaves no base and becomes No000.
    return makeUniqueEventName(events, base.empty() ? std::u16string_view(u"No") : std::u16string_view(base));
}

const char* getEventNameMessage(EventNameProblem problem) {
    switch (problem) {
    case EventNameProblem::Empty: return "Please enter the name";
    case EventNameProblem::Taken: return "There is an event with the same name";
    case EventNameProblem::InvalidCharacters: return "Contains invalid characters";
    case EventNameProblem::None: break;
    }
    return "";
}
