#pragma once
// The exception family every subsystem throws. Derives from std::exception so that a thread
// body or main can catch it generically; what() is the UTF-8 of toDisplayString().
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "foundation/format_string.h"
#include "foundation/text_conversion.h"

class Exception : public std::exception {
public:
    Exception(std::u16string message, std::string where, int32_t line, int32_t code);
    explicit Exception(std::u16string message);
    // A UTF-8 message.
    explicit Exception(const std::string& message, std::string where = {}, int32_t line = 0,
                       int32_t code = 0);
    explicit Exception(const char* message);
    // An exception with a UTF-8 message formatted like printf (see format_string.h).
    template <class... Args>
    static Exception format(const char* fmt, const Args&... args) {
        return Exception(formatNarrowString(fmt, args...));
    }
    ~Exception() override = default;

    virtual std::u16string getMessage() const { return message; }
    virtual std::u16string toString() const;
    virtual std::u16string toDisplayString() const;
    // "" for 0, the English description of an errno value, otherwise "Unexpected HRESULT".
    virtual std::u16string getErrorText(int32_t code) const;

    const std::string& getWhere() const { return where; }
    int32_t getCode() const { return code; }
    int32_t getLine() const { return line; }

    const char* what() const noexcept override;

protected:
    std::string where;
    int32_t code = 0;
    int32_t line = 0;
    std::u16string message;

private:
    mutable std::string whatText;
};

class FileNotFoundException : public Exception {
public:
    using Exception::Exception;
    std::u16string getMessage() const override;
    std::u16string toString() const override;
    std::u16string toDisplayString() const override;
};

// Thrown by the XML reader; a plain value, not part of the family.
class ParserException {
public:
    ParserException(std::u16string message, int32_t check, int32_t kind = 0)
        : message(std::move(message)), check(check), kind(kind) {}
    const std::u16string& getMessage() const { return message; }
    int32_t getCheck() const { return check; }
    int32_t getKind() const { return kind; }

private:
    std::u16string message;
    int32_t check;
    int32_t kind;
};
