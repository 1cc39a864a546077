/*
 * Compiles patterns with PCRE2 and runs searches and replacements on UTF-16 text. The constructor
 * gets its code from compile, which keeps a short list of recent patterns for the thread; find,
 * findBackward and replaceAll all go through matchAt, which sets the step limit and turns PCRE2
 * results into an Outcome. A failed step leaves its reason in the object's error. replaceAll hands
 * each match to expandReplacement, and both scanning loops use stepPastEmptyMatch to move on by
 * whole characters.
 */
#include "foundation/regular_expression.h"

// Must come before the include: it makes the unsuffixed PCRE2 names mean the 16-bit library, which
// matches char16_t text.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <list>

#include "foundation/text_conversion.h"

namespace regex {

namespace {

constexpr uint32_t kMatchLimit = 10000000;

std::string errorText(int code) {
    PCRE2_UCHAR message[256];
    const int length = pcre2_get_error_message(code, message, 256);
    // PCRE2 returns a negative length on failure, which gives an empty message here.
    return toMultiByte(std::u16string_view(reinterpret_cast<const char16_t*>(message),
                                           length > 0 ? static_cast<size_t>(length) : 0));
}

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

// Owns the PCRE2 code and frees it with the last shared_ptr. A RegularExpression therefore keeps
// working after its pattern has dropped out of the cache.
struct Compiled {
    pcre2_code* code = nullptr;
    bool jit = false;
    ~Compiled() { pcre2_code_free(code); }
};

namespace {

struct CacheEntry {
    std::u16string pattern;
    unsigned flags = 0;
    std::shared_ptr<Compiled> compiled;
};

// A few compiled patterns per thread, the most recent first.
std::shared_ptr<Compiled> compile(std::u16string_view pattern, unsigned flags, Error& error) {
    // One list per thread, so lookups need no lock.
    thread_local std::list<CacheEntry> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->flags == flags && it->pattern == pattern) {
            // Moves the entry to the front without copying it, which keeps the least recently used
            // pattern at the back.
            cache.splice(cache.begin(), cache, it);
            return cache.front().compiled;
        }
    }
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (flags & kCaseless) options |= PCRE2_CASELESS;
    // A literal pattern has no anchors, and PCRE2 refuses the multi-line option with it.
    if (flags & kLiteral)
        options |= PCRE2_LITERAL;
    else if (flags & kMultiline)
        options |= PCRE2_MULTILINE;
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    // Makes CR, LF and CR LF all count as line breaks, whatever default the PCRE2 library was
    // built with.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code,
                                         &offset, context.get());
    // A failed pattern is not cached, so asking for it again compiles it again and reports the
    // error again.
    if (!compiled) {
        error = Error{offset, errorText(code)};
        return nullptr;
    }
    auto entry = std::make_shared<Compiled>();
    entry->code = compiled;
    // A failed JIT compile is not an error, because pcre2_match then interprets the pattern.
    entry->jit = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
    cache.push_front(CacheEntry{std::u16string(pattern), flags, entry});
    // At most 16 patterns stay, and the one unused for longest goes first.
    if (cache.size() > 16) cache.pop_back();
    return entry;
}

}  // namespace

RegularExpression::RegularExpression(std::u16string_view pattern, unsigned flags) {
    code = compile(pattern, flags, error);
}

RegularExpression::~RegularExpression() = default;
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

// Runs one search in the first `length` units of the subject, which may be fewer than it has.
// `match` is written only on Found. An object whose pattern failed to compile, or that was moved
// from, has no code and returns Failed.
Outcome RegularExpression::matchAt(std::u16string_view subject, size_t length, size_t start, unsigned options,
                                   Match& match) {
    if (!code) return Outcome::Failed;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(code->code, nullptr), &pcre2_match_data_free);
    std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
        pcre2_match_context_create(nullptr), &pcre2_match_context_free);
    if (!data || !context) {
        error = Error{0, "out of memory"};
        return Outcome::Failed;
    }
    pcre2_set_match_limit(context.get(), kMatchLimit);
    const auto run = [&](uint32_t extra) {
        return pcre2_match(code->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), length, start, options | extra,
                           data.get(), context.get());
    };
    int rc = run(0);
    // The JIT code ran out of its own stack; the interpreter does not use that stack and may still
    // finish the search.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) rc = run(PCRE2_NO_JIT);
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) return Outcome::NotFound;
    if (rc < 0) {
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
            error = Error{0, "the pattern needs too many steps"};
        else
            error = Error{0, errorText(rc)};
        return Outcome::Failed;
    }
    const size_t* ovector = pcre2_get_ovector_pointer(data.get());
    const size_t pairs = pcre2_get_ovector_count(data.get());
    // The match data was sized from the pattern, so there is a pair for each group, including
    // those that took no part.
    match.groups.assign(ovector, ovector + 2 * pairs);
    for (size_t& g : match.groups)
        if (g == PCRE2_UNSET) g = Match::kUnset;
    return Outcome::Found;
}

Outcome RegularExpression::find(std::u16string_view subject, size_t start, Match& match) {
    if (start > subject.size()) return Outcome::NotFound;
    return matchAt(subject, subject.size(), start, 0, match);
}

Outcome RegularExpression::findBackward(std::u16string_view subject, size_t index, Match& match) {
    index = std::min(index, subject.size());
    // The search sees the text cut off at the index. Unless a line break or the real end is there,
    // "$" must not take the cut for an end.
    const uint32_t options = (index < subject.size() && !isLineBreak(subject[index])) ? PCRE2_NOTEOL : 0;
    // Match starts are looked for in windows [windowStart, windowEnd) that double backward
    // from the index; each window is searched forward, so the whole search stays linear.
    size_t windowEnd = index;
    // With the index at 1000 the windows are 744 to 1000, 232 to 744 and 0 to 232.
    size_t width = 256;
    while (windowEnd > 0) {
        size_t windowStart = windowEnd > width ? windowEnd - width : 0;
        // A window that would begin on the second half of a surrogate pair begins one unit
        // earlier, so the search does not start inside a character.
        if (windowStart > 0 && subject[windowStart] >= 0xDC00 && subject[windowStart] <= 0xDFFF &&
            subject[windowStart - 1] >= 0xD800 && subject[windowStart - 1] <= 0xDBFF)
            --windowStart;
        bool found = false;
        Match candidate;
        for (size_t from = windowStart; from < windowEnd;) {
            // The search may run on to the index, so a match can begin in this window and end
            // beyond it. Only its start has to lie inside.
            const Outcome outcome = matchAt(subject, index, from, options, candidate);
            if (outcome == Outcome::Failed) return outcome;
            if (outcome == Outcome::NotFound || candidate.start() >= windowEnd) break;
            match = candidate;
            found = true;
            // Continues one character after the start, not at the end, so overlapping matches
            // count: "aa" in "aaaa" before index 4 is found at 2.
            from = stepPastEmptyMatch(subject, candidate.start());
        }
        if (found) return Outcome::Found;
        windowEnd = windowStart;
        width *= 2;
    }
    return Outcome::NotFound;
}

// Copies the text between matches and the expanded replacements into `out`, and answers Found even
// when nothing matched. `out` is cleared first, so subject and replacement must not be views of
// it. After Failed it may hold part of the result.
Outcome RegularExpression::replaceAll(std::u16string_view subject, std::u16string_view replacement,
                                      std::u16string& out, size_t& count, size_t maxLength) {
    out.clear();
    count = 0;
    size_t position = 0;
    size_t copied = 0;
    Match match;
    const auto append = [&](std::u16string_view piece) {
        // Testing the piece first keeps the subtraction from wrapping below zero.
        if (piece.size() > maxLength || out.size() > maxLength - piece.size()) return false;
        out += piece;
        return true;
    };
    while (position <= subject.size()) {
        const Outcome outcome = matchAt(subject, subject.size(), position, 0, match);
        if (outcome == Outcome::Failed) return outcome;
        if (outcome == Outcome::NotFound) break;
        ++count;
        if (!append(subject.substr(copied, match.start() - copied)) ||
            !append(expandReplacement(replacement, subject, match))) {
            error = Error{0, "the result is too long", true};
            return Outcome::Failed;
        }
        // `copied` marks the text already written and `position` where to search next. After an
        // empty match only `position` moves on, so the skipped character is copied with the next
        // piece: "a*" replaced by "x" turns "baac" into "xbxxcx".
        copied = match.end();
        position = match.end() == match.start() ? stepPastEmptyMatch(subject, match.end()) : match.end();
        if (match.end() == match.start() && match.end() >= subject.size()) break;
    }
    if (copied < subject.size() && !append(subject.substr(copied))) {
        error = Error{0, "the result is too long", true};
        return Outcome::Failed;
    }
    return Outcome::Found;
}

size_t stepPastEmptyMatch(std::u16string_view subject, size_t position) {
    // At the end of the text the result may be one past the size, which find answers with NotFound
    // and which ends replaceAll's loop.
    if (position + 1 < subject.size()) {
        const char16_t c = subject[position], d = subject[position + 1];
        if ((c >= 0xD800 && c <= 0xDBFF && d >= 0xDC00 && d <= 0xDFFF) || (c == u'\r' && d == u'\n'))
            return position + 2;
    }
    return position + 1;
}

std::u16string expandReplacement(std::u16string_view replacement, std::u16string_view subject, const Match& match) {
    std::u16string out;
    const size_t groupCount = match.groupCount();
    const auto group = [&](size_t g) -> std::u16string_view {
        const size_t begin = match.groups[2 * g];
        const size_t end = match.groups[2 * g + 1];
        // A group that took no part, or whose bounds do not fit the subject, expands to nothing.
        if (begin == Match::kUnset || end == Match::kUnset || begin > end || end > subject.size()) return {};
        return subject.substr(begin, end - begin);
    };
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char16_t c = replacement[i];
        if (c != u'$' || i + 1 >= replacement.size()) {
            out += c;
            continue;
        }
        const char16_t d = replacement[i + 1];
        if (d == u'$') {
            out += u'$';
            ++i;
        } else if (d == u'&') {
            out += group(0);
            ++i;
        } else if (d == u'`') {
            out += subject.substr(0, std::min(match.start(), subject.size()));
            ++i;
        } else if (d == u'\'') {
            out += subject.substr(std::min(match.end(), subject.size()));
            ++i;
        } else if (d >= u'0' && d <= u'9') {
            // Two digits when that group exists, else one.
            size_t number = d - u'0';
            size_t used = 1;
            if (i + 2 < replacement.size() && replacement[i + 2] >= u'0' && replacement[i + 2] <= u'9') {
                // With two groups groupCount is 3, so "$12" is group 1 followed by a plain "2",
                // while "$0" stays as written.
                const size_t two = number * 10 + (replacement[i + 2] - u'0');
                if (two >= 1 && two < groupCount) {
                    number = two;
                    used = 2;
                }
            }
            if (number >= 1 && number < groupCount) {
                out += group(number);
                i += used;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace regex
