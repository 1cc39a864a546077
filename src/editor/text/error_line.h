#pragma once
// What a line of the IDE's output area points at: a compile error names its file and line
// (`Error: E<code> "<file>"(<line>): <text>`); any other line may carry a line number between
// its first "(" and the next ")". Line numbers are decimals from 1 up; anything else is none.
#include <optional>
#include <string>
#include <string_view>

namespace editor {

struct ErrorLine {
    bool namesFile = false;  // the compiler's error form; `file` may then be empty (the header)
    std::u16string file;
    std::optional<int> line;
};

ErrorLine parseErrorLine(std::u16string_view text);

}  // namespace editor
