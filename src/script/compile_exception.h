#pragma once
// The one exception a failed compile throws: the whole report as UTF-16 (getMessage), readable
// as UTF-8 (what, reportUtf8).
#include <string>

#include "foundation/exception.h"

class CompileException : public Exception {
public:
    explicit CompileException(std::u16string report) : Exception(std::move(report)) {}
    const std::u16string& report() const { return message; }
    std::string reportUtf8() const { return toMultiByte(message); }
};
