#pragma once
// The process table of registered window classes: {name, class style, cursor}; every class's
// background is the button face. Dialogs and property pages are of class "#32770".
#include <cstdint>
#include <string>

namespace toolkit {

struct WindowClass {
    std::string name;
    uint32_t classStyle = 0;
    int cursor = 0;  // IDC_ id, 0 = arrow
};

inline constexpr const char* kDialogClassName = "#32770";

// Enters the class once per name; true when it was new (a second registration keeps the first).
bool registerClass(const std::string& name, uint32_t classStyle, int cursor);
// A copy of the class entry; an unknown name gives {name, 0, 0}.
WindowClass findWindowClass(const std::string& name);

}  // namespace toolkit
