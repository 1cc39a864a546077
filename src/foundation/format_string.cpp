/*
 * Turns a printf-style format and an array of type-tagged arguments into a string, with one set of
 * templates serving both UTF-8 and UTF-16 output. formatAll copies literal text, parses each
 * conversion into a Spec and hands it, with the next argument, to the formatter for its letter.
 * The formatters build a body and pad it through appendPadded; they return false when the
 * argument's kind does not fit, and formatAll then writes the conversion's own text instead.
 * Arguments are taken strictly from left to right, including those that a '*' uses.
 */
#include "foundation/format_string.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "platform/utf.h"

namespace format_detail {

namespace {

constexpr int kLimit = 1 << 20;  // width and precision are capped, so a typo cannot exhaust memory

// One parsed conversion. A precision of -1 differs from 0: an integer 0 prints "0" with "%d" but
// no digits at all with "%.0d".
struct Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;  // none
};

template <class Char>
using Text = std::basic_string<Char>;

// Characters (code points) in a text of either form.
size_t countCharacters(std::string_view text) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters: E2 82 AC counts as 1.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
size_t countCharacters(std::u16string_view text) {
    size_t n = 0;
    // The low half of a surrogate pair is skipped, so D83D DE00 counts as 1.
    for (char16_t c : text) n += !(c >= 0xDC00 && c <= 0xDFFF);
    return n;
}

// The longest prefix holding at most `limit` characters.
template <class Char>
std::basic_string_view<Char> firstCharacters(std::basic_string_view<Char> text, size_t limit) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<std::make_unsigned_t<Char>>(text[i]);
        const bool continues = sizeof(Char) == 1 ? (unit & 0xC0) == 0x80 : (unit >= 0xDC00 && unit <= 0xDFFF);
        if (continues) continue;
        // The cut falls where the first surplus character starts, so the continuation units of the
        // last kept one stay with it. For the bytes C3 A9 61 and a limit of 1, the loop stops at
        // index 2 and returns C3 A9.
        if (count == limit) return text.substr(0, i);
        ++count;
    }
    return text;
}

// The unnamed second parameter only selects the overload by output character type, which a return
// type alone cannot do.
Text<char> convertText(const Argument& a, char) {
    return a.kind == Argument::Kind::Narrow ? std::string(a.narrow) : platform::utf16ToUtf8(a.wide);
}
Text<char16_t> convertText(const Argument& a, char16_t) {
    return a.kind == Argument::Kind::Wide ? std::u16string(a.wide) : platform::utf8ToUtf16(a.narrow);
}

template <class Char>
void appendAscii(Text<Char>& out, std::string_view ascii) {
    out.append(ascii.begin(), ascii.end());
}

// Appends `body` padded to the width with spaces; `prefix` (sign, 0x) goes before any zeros
// that `zeroPad` asks for.
template <class Char>
void appendPadded(Text<Char>& out, const Spec& spec, std::string_view prefix,
                  std::basic_string_view<Char> body, bool zeroPad) {
    const size_t length = prefix.size() + countCharacters(body);
    // The comparison comes before the subtraction because the unsigned difference would wrap for a
    // body longer than the width. With width 6, prefix "-" and body "42", pad is 3: "-00042" with
    // zeros, "   -42" without. The left flag overrides zero padding.
    const size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > length
                           ? static_cast<size_t>(spec.width) - length
                           : 0;
    if (!spec.left && !zeroPad) out.append(pad, Char(' '));
    appendAscii(out, prefix);
    if (!spec.left && zeroPad) out.append(pad, Char('0'));
    out.append(body);
    if (spec.left) out.append(pad, Char(' '));
}

template <class Char>
void appendNumber(Text<Char>& out, const Spec& spec, std::string_view prefix, std::string_view digits,
                  bool zeroPad) {
    // Digits are ASCII, so each byte can be widened to one output unit without conversion.
    const Text<Char> body(digits.begin(), digits.end());
    appendPadded<Char>(out, spec, prefix, body, zeroPad);
}

template <class Char>
bool formatInteger(Text<Char>& out, const Spec& spec, char conversion, const Argument& a) {
    if (a.kind != Argument::Kind::Integer) return false;
    const bool signedConversion = conversion == 'd' || conversion == 'i';
    bool negative = false;
    uint64_t magnitude;
    if (signedConversion) {
        negative = a.isSigned && a.integer < 0;
        // Negating in unsigned arithmetic gives the lowest int64_t its magnitude of 2^63, where
        // signed negation would overflow.
        magnitude = negative ? 0 - static_cast<uint64_t>(a.integer) : static_cast<uint64_t>(a.integer);
    } else {
        magnitude = static_cast<uint64_t>(a.integer);
        // Removes the sign extension from narrower arguments: an int of -1 is stored as 64 one
        // bits and becomes FFFFFFFF. Eight-byte values skip this, since a shift by 64 is
        // undefined.
        if (a.bytes < 8) magnitude &= (uint64_t{1} << (8 * a.bytes)) - 1;
    }
    const int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    // The longest result, a 64-bit value in octal, has 22 digits, so to_chars cannot run out of
    // room here.
    char buffer[32];
    std::string digits;
    if (!(spec.precision == 0 && magnitude == 0)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
        digits.assign(buffer, result.ptr);
    }
    if (conversion == 'X')
        for (char& c : digits) c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    // Precision is a minimum number of digits and does not count the sign: "%.5d" of -42 gives
    // "-00042".
    if (spec.precision > 0 && digits.size() < static_cast<size_t>(spec.precision))
        digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
    std::string prefix;
    if (negative) prefix = "-";
    else if (signedConversion && spec.plus) prefix = "+";
    else if (signedConversion && spec.space) prefix = " ";
    if (spec.alternate && magnitude != 0 && base == 16) prefix += conversion == 'X' ? "0X" : "0x";
    // Adds a zero only if none leads already, so "%#o" of 8 gives "010" and "%#.0o" of 0 gives
    // "0". It runs after the precision step, whose zeros may already be enough.
    if (spec.alternate && base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(digits.begin(), '0');
    // As in C, an explicit precision turns off zero padding: "%08.3d" of 5 gives five spaces and
    // "005".
    appendNumber(out, spec, prefix, digits, spec.zero && spec.precision < 0);
    return true;
}

template <class Char>
bool formatFloat(Text<Char>& out, const Spec& spec, char conversion, const Argument& a) {
    double value;
    if (a.kind == Argument::Kind::Float) value = a.real;
    else if (a.kind == Argument::Kind::Integer) value = a.isSigned ? static_cast<double>(a.integer)
                                                                   : static_cast<double>(static_cast<uint64_t>(a.integer));
    else return false;
    // Setting bit 0x20 lowers an ASCII letter, so 'F' and 'f' share one path and the result is
    // raised to capitals afterwards.
    const char lower = static_cast<char>(conversion | 0x20);
    const std::chars_format format = lower == 'f' ? std::chars_format::fixed
                                   : lower == 'e' ? std::chars_format::scientific
                                                  : std::chars_format::general;
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    // The largest double has 309 digits before the point, so 400 characters beyond the precision
    // cover it with sign and point; the loop doubles the buffer should to_chars still report too
    // little room.
    std::string text(static_cast<size_t>(precision) + 400, '\0');
    for (;;) {
        const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
        if (result.ec == std::errc()) {
            text.resize(static_cast<size_t>(result.ptr - text.data()));
            break;
        }
        text.resize(text.size() * 2);
    }
    if (conversion != lower)
        for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    std::string prefix;
    // The sign is taken from the text rather than from a comparison with zero, so -0.0 keeps its
    // minus. Moving it to the prefix lets zeros follow it: "%08.2f" of -3.5 gives "-0003.50".
    if (!text.empty() && text[0] == '-') {
        prefix = "-";
        text.erase(0, 1);
    } else if (spec.plus) {
        prefix = "+";
    } else if (spec.space) {
        prefix = " ";
    }
    // Infinities and NaN start with a letter and are padded with spaces even under the 0 flag.
    const bool finite = !text.empty() && text[0] >= '0' && text[0] <= '9';
    appendNumber(out, spec, prefix, text, spec.zero && finite);
    return true;
}

template <class Char>
bool formatCharacter(Text<Char>& out, const Spec& spec, const Argument& a) {
    if (a.kind != Argument::Kind::Integer) return false;
    Text<Char> body;
    // The byte goes out unchanged, so a UTF-8 character passed one byte per %c comes out whole.
    if (a.isNarrowChar && sizeof(Char) == 1) {
        body.push_back(static_cast<Char>(a.integer));
    } else {
        char32_t cp = a.isNarrowChar ? static_cast<unsigned char>(a.integer)
                                     : static_cast<char32_t>(static_cast<uint64_t>(a.integer));
        // Whatever is not a code point becomes U+FFFD: surrogates, values above 10FFFF and
        // negative ones. So does a char of 0x80 or more in UTF-16 output, as it is only a fragment
        // of a UTF-8 sequence.
        if ((a.isNarrowChar && cp >= 0x80) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
            (a.isSigned && a.integer < 0))
            cp = 0xFFFD;
        if constexpr (sizeof(Char) == 1) platform::appendUtf8(body, cp);
        else platform::appendCodePoint(body, cp);
    }
    appendPadded<Char>(out, spec, {}, body, false);
    return true;
}

template <class Char>
bool formatText(Text<Char>& out, const Spec& spec, const Argument& a) {
    if (a.kind != Argument::Kind::Narrow && a.kind != Argument::Kind::Wide) return false;
    // The string owns the characters that body views, so it must live until appendPadded returns.
    const Text<Char> text = convertText(a, Char());
    std::basic_string_view<Char> body(text);
    if (spec.precision >= 0) body = firstCharacters(body, static_cast<size_t>(spec.precision));
    appendPadded<Char>(out, spec, {}, body, false);
    return true;
}

template <class Char>
Text<Char> formatAll(std::basic_string_view<Char> format, const Argument* args, size_t count) {
    Text<Char> out;
    out.reserve(format.size() + 16 * count);
    size_t next = 0;  // the next argument
    // Reads the argument for a '*'. One of the wrong kind is still used up, and the false result
    // makes the whole conversion come out as written. Clamping to kLimit on both sides also means
    // that a negative width can be negated without overflow.
    const auto takeInteger = [&](int& value) {
        if (next >= count) return false;
        const Argument& a = args[next++];
        if (a.kind != Argument::Kind::Integer) return false;
        if (!a.isSigned) {
            value = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(a.integer), kLimit));
        } else {
            value = static_cast<int>(std::clamp<int64_t>(a.integer, -kLimit, kLimit));
        }
        return true;
    };
    const auto isDigit = [](Char c) { return c >= Char('0') && c <= Char('9'); };

    size_t i = 0;
    while (i < format.size()) {
        const size_t percent = format.find(Char('%'), i);
        if (percent == format.npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        i = percent + 1;
        Spec spec;
        bool ok = true;
        for (; i < format.size(); ++i) {
            const Char c = format[i];
            if (c == Char('-')) spec.left = true;
            else if (c == Char('+')) spec.plus = true;
            else if (c == Char(' ')) spec.space = true;
            else if (c == Char('#')) spec.alternate = true;
            else if (c == Char('0')) spec.zero = true;
            else break;
        }
        if (i < format.size() && format[i] == Char('*')) {
            ++i;
            ok = takeInteger(spec.width) && ok;
            // A negative width from '*' means left alignment: -8 acts like "%-8".
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
        } else {
            // Capping after each digit keeps the product small enough for an int, however many
            // digits follow.
            for (; i < format.size() && isDigit(format[i]); ++i)
                spec.width = std::min(kLimit, spec.width * 10 + (format[i] - Char('0')));
        }
        if (i < format.size() && format[i] == Char('.')) {
            ++i;
            // A point with no digits after it means precision 0, not the default.
            spec.precision = 0;
            if (i < format.size() && format[i] == Char('*')) {
                ++i;
                ok = takeInteger(spec.precision) && ok;
                if (spec.precision < 0) spec.precision = -1;
            } else {
                for (; i < format.size() && isDigit(format[i]); ++i)
                    spec.precision = std::min(kLimit, spec.precision * 10 + (format[i] - Char('0')));
            }
        }
        // Length modifiers say nothing the argument's type does not.
        for (;;) {
            if (i >= format.size()) break;
            const Char c = format[i];
            if (c == Char('h') || c == Char('l') || c == Char('L') || c == Char('q') ||
                c == Char('j') || c == Char('z') || c == Char('t')) {
                ++i;
            } else if (c == Char('I')) {
                ++i;
                const std::basic_string_view<Char> rest = format.substr(i);
                if (rest.size() >= 2 && ((rest[0] == Char('6') && rest[1] == Char('4')) ||
                                         (rest[0] == Char('3') && rest[1] == Char('2'))))
                    i += 2;
            } else {
                break;
            }
        }
        if (i >= format.size()) {  // the format ends inside the conversion
            out.append(format.substr(percent));
            break;
        }
        const Char conversion = format[i++];
        // The length before this conversion, to which the output is cut back if nothing valid was
        // written.
        const size_t mark = out.size();
        bool written = false;
        if (conversion == Char('%')) {
            out.push_back(Char('%'));
            continue;
        }
        const auto unit = static_cast<std::make_unsigned_t<Char>>(conversion);
        // Units outside ASCII map to NUL, which counts as unknown; a plain cast would turn the
        // UTF-16 unit 0x0164 into 'd'.
        const char narrowConversion = unit < 0x80 ? static_cast<char>(unit) : '\0';
        const bool known = narrowConversion != '\0' &&
                           std::string_view("diuxXocCsSfFeEgG").find(narrowConversion) != std::string_view::npos;
        if (known && next < count) {
            // The argument is used up even if it will not fit, which keeps later conversions
            // aligned: "%d %s" with "a" and "b" gives "%d b". Unknown letters use none.
            const Argument& a = args[next++];
            if (ok) {
                switch (narrowConversion) {
                case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
                    written = formatInteger(out, spec, narrowConversion, a);
                    break;
                case 'c': case 'C': written = formatCharacter(out, spec, a); break;
                case 's': case 'S': written = formatText(out, spec, a); break;
                default: written = formatFloat(out, spec, narrowConversion, a); break;
                }
            }
        }
        if (!written) {
            out.resize(mark);
            out.append(format.substr(percent, i - percent));
        }
    }
    return out;
}

}  // namespace

// This and formatWide are the only entries from outside; they instantiate the templates for the
// two character types.
std::string formatNarrow(std::string_view format, const Argument* args, size_t count) {
    return formatAll<char>(format, args, count);
}

std::u16string formatWide(std::u16string_view format, const Argument* args, size_t count) {
    return formatAll<char16_t>(format, args, count);
}

}  // namespace format_detail
