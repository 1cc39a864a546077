/*
 * Decides how much of a text may enter a field and reads numbers out of text, keeping no state
 * between calls. Outside text can pass through sanitizeInputText, normalizeLineBreaks and
 * filterText before limitInsertion cuts it to the line, byte or character room that is left.
 * limitInsertion takes its byte room from remainingLength, and both come in two forms: one counts
 * the whole text, the other takes a count the caller holds. Lines are counted by line feeds alone,
 * so a lone CR counts as a break only after normalizing.
 */
#include "toolkit/text_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/case_fold.h"
#include "platform/code_page.h"

namespace toolkit {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t countLineFeeds(std::u16string_view text) {
    size_t count = 0;
    for (char16_t c : text) count += c == u'\n';
    return count;
}

// The prefix of `text` that ends before its (allowedBreaks + 1)-th line break.
std::u16string_view cutAtLineBreak(std::u16string_view text, size_t allowedBreaks) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n') continue;
        // With one break allowed, "a\nb\nc" passes its first line feed (0 is not 1) and is cut at
        // its second (1 is 1), which leaves "a\nb".
        if (seen++ == allowedBreaks) {
            // The CR of the refused break goes with its LF, or the kept text would end in half a
            // line break.
            size_t end = (i > 0 && text[i - 1] == u'\r') ? i - 1 : i;
            return text.substr(0, end);
        }
    }
    return text;
}

// The prefix of at most `units` UTF-16 units that splits neither a surrogate pair nor CR LF.
std::u16string_view cutAtUnits(std::u16string_view text, size_t units) {
    if (units >= text.size()) return text;
    // The early return leaves units below text.size(), so text[units] can be read. Stepping back
    // one unit drops the whole pair instead of leaving its high half.
    if (units > 0 && isHighSurrogate(text[units - 1]) && isLowSurrogate(text[units])) --units;
    if (units > 0 && text[units - 1] == u'\r' && text[units] == u'\n') --units;
    return text.substr(0, units);
}

}  // namespace

bool isFileNameUnsafe(char16_t c) {
    switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>':
    case u'|':
        return true;
    default:
        return c < 0x20 && c != 8;
    }
}

bool isXmlUnsafe(char16_t c) { return c == u'"' || c == u'<' || c == u'>' || c == u'|'; }

std::u16string filterText(std::u16string_view text, const TextFilter& filter) {
    std::u16string result(text);
    // This step must come first: with both flags set, the characters it blanks no longer cut the
    // text. "a<b:c" becomes "a b:c" here and then "a b" at the colon.
    if (filter.xmlSafe) {
        for (char16_t& c : result) {
            if (isXmlUnsafe(c)) c = u' ';
        }
    }
    if (filter.fileNameSafe) {
        for (size_t i = 0; i < result.size(); ++i) {
            if (isFileNameUnsafe(result[i])) {
                result.resize(i);
                break;
            }
        }
    }
    if (!filter.multiLine) {
        for (size_t i = 0; i < result.size(); ++i) {
            // Tab and line breaks end the text here, and so does backspace, which the file-name
            // rule lets through.
            if (result[i] < 0x20) {
                result.resize(i);
                break;
            }
        }
    }
    return result;
}

size_t halfWidthLength(std::u16string_view text) {
    size_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c <= 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) {
            length += 1;
            continue;
        }
        length += 2;
        // The low half is skipped because the pair has already counted 2; an unpaired surrogate
        // counts 2 by itself.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ++i;
    }
    return length;
}

std::u16string sanitizeInputText(std::u16string_view text) {
    size_t end = text.find(u'\0');
    if (end != std::u16string_view::npos) text = text.substr(0, end);
    std::u16string result(text);
    for (size_t i = 0; i < result.size(); ++i) {
        char16_t c = result[i];
        // A valid pair is stepped over whole, or its low half would look unpaired in the next
        // round and be replaced.
        if (isHighSurrogate(c) && i + 1 < result.size() && isLowSurrogate(result[i + 1])) {
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            result[i] = 0xFFFD;
        }
    }
    return result;
}

std::u16string normalizeLineBreaks(std::u16string_view text) {
    std::u16string result;
    // Leaves room for one added unit in sixteen; a text with more lone breaks only makes the
    // string grow again.
    result.reserve(text.size() + text.size() / 16);
    // Runs between line breaks are copied whole: a long text is mostly runs.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        result.append(text.data() + start, i - start);
        result += u"\r\n";
        // Only CR followed by LF is one break. The reverse order, LF then CR, gives two.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    result.append(text.data() + start, text.size() - start);
    return result;
}

size_t countLines(std::u16string_view text) { return 1 + countLineFeeds(text); }

long long remainingLength(std::u16string_view text, size_t selectionStart, size_t selectionEnd,
                          int maxLength) {
    // Without a limit the answer comes before the bytes are counted, which spares a walk through
    // the whole text.
    if (maxLength < 1) return std::numeric_limits<int32_t>::max();
    return remainingLength(text, platform::cp932Length(text), selectionStart, selectionEnd, maxLength);
}

long long remainingLength(std::u16string_view text, size_t textBytes, size_t selectionStart,
                          size_t selectionEnd, int maxLength) {
    if (maxLength < 1) return std::numeric_limits<int32_t>::max();
    // The end is clamped first and the start to it, so a reversed selection becomes empty and the
    // subtraction below cannot wrap.
    selectionEnd = std::min(selectionEnd, text.size());
    selectionStart = std::min(selectionStart, selectionEnd);
    size_t selected =
        platform::cp932Length(text.substr(selectionStart, selectionEnd - selectionStart));
    // With a limit of 10, a text of 8 bytes and 3 of them selected, 10 - (8 - 3) leaves 5. The
    // result is negative when the text already exceeds the limit, hence the signed arithmetic.
    return static_cast<long long>(maxLength) -
           (static_cast<long long>(textBytes) - static_cast<long long>(selected));
}

LimitedInsertion limitInsertion(std::u16string_view text, size_t selectionStart,
                                size_t selectionEnd, std::u16string_view inserted,
                                const InsertionLimits& limits) {
    // The 0 is never used: the overload reads textBytes only when maxLength is at least 1.
    const size_t textBytes = limits.maxLength >= 1 ? platform::cp932Length(text) : 0;
    return limitInsertion(text, textBytes, selectionStart, selectionEnd, inserted, limits);
}

LimitedInsertion limitInsertion(std::u16string_view text, size_t textBytes, size_t selectionStart,
                                size_t selectionEnd, std::u16string_view inserted,
                                const InsertionLimits& limits) {
    selectionEnd = std::min(selectionEnd, text.size());
    selectionStart = std::min(selectionStart, selectionEnd);
    LimitedInsertion result;
    std::u16string_view kept = inserted;

    if (limits.multiLine && limits.maxLines >= 0) {
        // Breaks inside the selection are left out because the insertion replaces them. With
        // maxLines 3 and one break outside the selection, 2 - 1 leaves one, so "a\nb\nc" is cut to
        // "a\nb" and reported as refused.
        size_t existing = countLineFeeds(text.substr(0, selectionStart)) +
                          countLineFeeds(text.substr(selectionEnd));
        // A maxLines of 0 acts like 1: no line break may enter.
        size_t maxBreaks = limits.maxLines > 0 ? static_cast<size_t>(limits.maxLines) - 1 : 0;
        size_t allowed = existing >= maxBreaks ? 0 : maxBreaks - existing;
        std::u16string_view cut = cutAtLineBreak(kept, allowed);
        if (cut.size() < kept.size()) result.refused = true;
        kept = cut;
    }

    if (limits.maxLength >= 1) {
        long long remaining = remainingLength(text, textBytes, selectionStart, selectionEnd, limits.maxLength);
        size_t bytes = platform::cp932Length(kept);
        // Clamping at 0 lets an empty insertion pass without a refusal even when the text is
        // already over its limit.
        if (static_cast<long long>(bytes) > std::max(remaining, 0LL)) {
            result.refused = true;
            if (remaining <= 0) {
                kept = kept.substr(0, 0);
            } else {
                // Only the length of the prefix is used; kept stays a view of the inserted text,
                // and cutAtUnits then backs off from a split pair or CR LF.
                std::u16string prefix = platform::cp932Prefix(kept, static_cast<size_t>(remaining));
                kept = cutAtUnits(kept, prefix.size());
            }
        }
    } else if (limits.userTextLimit > 0) {
        // This limit counts UTF-16 units, not bytes, and applies only when there is no byte limit.
        size_t others = text.size() - (selectionEnd - selectionStart);
        size_t room = others >= limits.userTextLimit ? 0 : limits.userTextLimit - others;
        if (kept.size() > room) {
            result.refused = true;
            kept = cutAtUnits(kept, room);
        }
    }
    result.text.assign(kept);
    return result;
}

int readIntValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // One above the largest int, so that "-2147483648" survives the negation while the positive
    // value is clamped below. Capping in every round also keeps value * 10 far inside 64 bits,
    // however many digits follow.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

std::optional<double> readDoubleValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t start = i;
    // Digits before and after the point count together, so "5." and ".5" are numbers while "." and
    // "-" are not.
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with a separate index and accepted only when a digit follows, so
        // "2e" and "2e+" read as 2.
        size_t j = i + 1;
        bool minus = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) minus = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            negativeExponent = minus;
            i = j;
        }
    }
    // The scanned span holds only digits, '.', and an exponent: hex, inf and nan cannot reach
    // from_chars.
    double value = 0;
    // The span starts after the sign because from_chars accepts no leading plus; a minus is
    // applied at the return.
    auto [end, error] = std::from_chars(text.data() + start, text.data() + i, value,
                                        std::chars_format::general);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::max();
    } else if (error != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

int saturatingInt(double value) {
    // Only NaN differs from itself.
    if (value != value) return 0;
    // The range is checked before the cast, since converting a double outside the int range is
    // undefined behaviour.
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

bool startsWith(std::string_view text, size_t position, std::string_view prefix, bool ignoreCase) {
    // The position is tested first, or the unsigned subtraction would wrap for a position past the
    // end.
    if (position > text.size() || text.size() - position < prefix.size()) return false;
    std::string_view part = text.substr(position, prefix.size());
    if (!ignoreCase) return part == prefix;
    return platform::foldCaseUtf8(part) == platform::foldCaseUtf8(prefix);
}

}  // namespace toolkit
