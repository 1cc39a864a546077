/*
 * Builds the texts of the exception family from a stored message and an error code. what() calls
 * the virtual toDisplayString, which leads to toString and getErrorText, so an override in a
 * subclass also changes what a generic handler sees.
 */
#include "foundation/exception.h"

#include <cstring>

Exception::Exception(std::u16string message, std::string where, int32_t line, int32_t code)
    : where(std::move(where)), code(code), line(line), message(std::move(message)) {}

Exception::Exception(std::u16string message) : message(std::move(message)) {}

Exception::Exception(const std::string& message, std::string where, int32_t line, int32_t code)
    : where(std::move(where)), code(code), line(line), message(toWide(message)) {}

Exception::Exception(const char* message) : message(toWide(message)) {}

std::u16string Exception::toString() const { return getMessage() + getErrorText(code); }

std::u16string Exception::toDisplayString() const { return toString(); }

std::u16string Exception::getErrorText(int32_t errorCode) const {
    if (errorCode == 0) return {};
    // strerrordesc_np gives the English description whatever the locale, or null when the
    // value is no errno.
    if (const char* text = strerrordesc_np(errorCode)) return toWide(text);
    return u"Unexpected HRESULT";
}

const char* Exception::what() const noexcept {
    // Building the text allocates and may throw, which would end the program in a noexcept
    // function; a literal needs no memory.
    try {
        whatText = toMultiByte(toDisplayString());
    } catch (...) {
        return "Exception";
    }
    // The pointer leads into whatText, so it holds only until the next what() call or the end of
    // this object.
    return whatText.c_str();
}

std::u16string FileNotFoundException::getMessage() const {
    return u"FileNotFoundException: " + message;
}

// Takes message directly, as getMessage() would put the class name into the displayed text.
std::u16string FileNotFoundException::toString() const { return message + getErrorText(code); }

std::u16string FileNotFoundException::toDisplayString() const { return toString(); }
