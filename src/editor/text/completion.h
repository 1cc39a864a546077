#pragma once
// Code completion as a headless request: what Ctrl+Space at a caret offers, from the live class
// registry and the script text above the caret. The script editor's pop-up, dkit and the fuzz
// target share it.
#include <functional>
#include <string>
#include <vector>

namespace editor {

enum class CompletionAction { Nothing, List, Insert };

struct CompletionResult {
    CompletionAction action = CompletionAction::Nothing;
    // The class before the dot (or the type found for a variable); empty for global names.
    std::string receiver;
    std::string prefix;
    // Every name offered, unfiltered; `shown` holds those that contain the prefix, sorted.
    std::vector<std::string> candidates;
    std::vector<std::string> shown;
    // The name to insert at once (Insert).
    std::string insertName;
};

struct CompletionContext {
    // The text of a line of the document (its line break may be included) and the line count.
    std::function<std::u16string(int line)> lineAt;
    int lineCount = 0;
    std::u16string header;
    int line = 0;
    int column = 0;
    bool selectionEmpty = true;
};

// The lines of a whole text, each with its line feed (the last one without), for a context's
// lineAt over a text that is not in an editor.
std::vector<std::u16string> splitTextLines(const std::u16string& text);

// The answer to Ctrl+Space at the caret; never throws (a failure answers Nothing).
CompletionResult requestCompletion(const CompletionContext& context);

// The candidates that contain prefix (case-sensitive), sorted by UTF-16 code units.
std::vector<std::string> filterCandidates(const std::vector<std::string>& candidates, const std::string& prefix);

// The columns [start, end) of the identifier around column in line (ASCII letters, digits and
// "_"), always inside the line.
struct ColumnRange {
    int start = 0;
    int end = 0;
};
ColumnRange completionRange(std::u16string_view line, int column);

// The instance or static member names a completion offers for a class (hidden ones and the
// constructor left out); empty for an unknown class.
std::vector<std::string> completionMembers(const std::string& className, bool statics);

}  // namespace editor
