#pragma once
// printf-style formatting with the argument types checked at compile time (no C varargs).
//
// Conversions: d i u x X o c s S f F e E g G and %%, with the flags - + space # 0, a width and
// a precision (digits or *), and any length modifier (h hh l ll L q j z t I I32 I64), which is
// skipped because the argument's own type is known.
//  - d i take any integer; u x X o print a negative argument in two's complement at the
//    argument's own width (so "%08X" of an int error code reads as usual).
//  - c takes a character or an integer code point; a `char` argument in a narrow format is
//    written as that byte.
//  - s and S take UTF-8 (`const char*`, std::string, std::string_view) and UTF-16 strings
//    alike and convert them to the result's form; width and precision count characters
//    (code points), never splitting one.
//  - f e g take floating-point values and integers; they are written as in the "C" locale
//    whatever the process locale is. '#' has no effect on them.
// A conversion whose argument is missing or of the wrong kind (a string for %d, a number for
// %s) is left in the result as written, and its argument, if any, is used up. Results are not
// limited in length. Arguments of other types do not compile.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace format_detail {

struct Argument {
    enum class Kind : uint8_t { None, Integer, Float, Narrow, Wide };
    Kind kind = Kind::None;
    bool isSigned = false;
    bool isNarrowChar = false;  // a `char`: a byte in narrow output
    uint8_t bytes = 0;          // size of an integer argument
    int64_t integer = 0;        // the value; unsigned values are stored bit for bit
    double real = 0;
    std::string_view narrow;
    std::u16string_view wide;
};

template <std::integral T>
Argument makeArgument(T value) {
    Argument a;
    a.kind = Argument::Kind::Integer;
    a.isSigned = std::is_signed_v<T>;
    a.isNarrowChar = std::is_same_v<T, char>;
    a.bytes = static_cast<uint8_t>(sizeof(T));
    a.integer = static_cast<int64_t>(value);
    return a;
}

template <class T>
    requires std::is_enum_v<T>
Argument makeArgument(T value) {
    return makeArgument(static_cast<std::underlying_type_t<T>>(value));
}

template <std::floating_point T>
Argument makeArgument(T value) {
    Argument a;
    a.kind = Argument::Kind::Float;
    a.real = static_cast<double>(value);
    return a;
}

inline Argument makeText(std::string_view text) {
    Argument a;
    a.kind = Argument::Kind::Narrow;
    a.narrow = text;
    return a;
}

inline Argument makeText(std::u16string_view text) {
    Argument a;
    a.kind = Argument::Kind::Wide;
    a.wide = text;
    return a;
}

// A null pointer prints "(null)".
inline Argument makeArgument(const char* text) { return makeText(text ? text : "(null)"); }
inline Argument makeArgument(const std::string& text) { return makeText(std::string_view(text)); }
inline Argument makeArgument(std::string_view text) { return makeText(text); }
inline Argument makeArgument(const char16_t* text) { return makeText(text ? text : u"(null)"); }
inline Argument makeArgument(const std::u16string& text) { return makeText(std::u16string_view(text)); }
inline Argument makeArgument(std::u16string_view text) { return makeText(text); }

std::string formatNarrow(std::string_view format, const Argument* args, size_t count);
std::u16string formatWide(std::u16string_view format, const Argument* args, size_t count);

}  // namespace format_detail

template <class... Args>
std::string formatNarrowString(std::string_view format, const Args&... args) {
    const std::array<format_detail::Argument, sizeof...(Args)> list{format_detail::makeArgument(args)...};
    return format_detail::formatNarrow(format, list.data(), list.size());
}

template <class... Args>
std::u16string formatWString(std::u16string_view format, const Args&... args) {
    const std::array<format_detail::Argument, sizeof...(Args)> list{format_detail::makeArgument(args)...};
    return format_detail::formatWide(format, list.data(), list.size());
}
