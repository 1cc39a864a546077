#pragma once
// The one regular-expression engine of the programs (PCRE2, UTF-16): patterns are compiled
// once into a small per-thread cache; matching tolerates invalid UTF-16 (lone surrogates);
// "^", "$" and "." see CR, LF and CR LF as line breaks; \w, \d and \b stay ASCII. Every match
// is limited to 10,000,000 steps, and reaching the limit is an error, never a partial result.
// After an empty match the next search starts one character further (a surrogate pair or a
// CR LF counts as one character).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace regex {

// Pattern flags.
constexpr unsigned kCaseless = 1;   // ignore case
constexpr unsigned kMultiline = 2;  // "^" and "$" also at line breaks
constexpr unsigned kLiteral = 4;    // the pattern is plain text

struct Error {
    size_t offset = 0;    // in the pattern (compile errors)
    std::string message;  // UTF-8
    bool tooLong = false;  // replaceAll's result would exceed its limit
};

// Begin/end pairs of the match (pair 0) and of its groups; kUnset for a group that took no
// part.
struct Match {
    static constexpr size_t kUnset = ~size_t{0};
    std::vector<size_t> groups;
    size_t start() const { return groups[0]; }
    size_t end() const { return groups[1]; }
    size_t groupCount() const { return groups.size() / 2; }
};

enum class Outcome { Found, NotFound, Failed };

struct Compiled;

class RegularExpression {
public:
    RegularExpression(std::u16string_view pattern, unsigned flags);
    ~RegularExpression();
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;

    bool isValid() const { return code != nullptr; }
    // The compile error, or after a Failed search the match error.
    const Error& getError() const { return error; }

    // The first match that starts at or after `start`.
    Outcome find(std::u16string_view subject, size_t start, Match& match);
    // The match at the last position before `index`, in the text before it: the subject ends at
    // the index, and "$" matches there only when the unit at the index is a line break (or the
    // index is the end of the text).
    Outcome findBackward(std::u16string_view subject, size_t index, Match& match);
    // Every match replaced by the expanded replacement. Failed on a match error and when the
    // result would exceed maxLength units (the error then says so); `count` gets the number of
    // replacements.
    Outcome replaceAll(std::u16string_view subject, std::u16string_view replacement, std::u16string& out,
                       size_t& count, size_t maxLength);

private:
    Outcome matchAt(std::u16string_view subject, size_t length, size_t start, unsigned options, Match& match);

    std::shared_ptr<Compiled> code;
    Error error;
};

// The replacement with $&, $1..$99, $`, $', $$ expanded for one match in `subject`. A "$"
// form that names no group stays as it is.
std::u16string expandReplacement(std::u16string_view replacement, std::u16string_view subject, const Match& match);

// Where the search after an empty match at `position` starts: one character further.
size_t stepPastEmptyMatch(std::u16string_view subject, size_t position);

}  // namespace regex
