/*
 * Answers a completion request by tokenizing the caret's line up to the caret and deciding whether
 * a member or a global name is being typed. For a member it works out the class of the receiver,
 * if need be by searching the lines upward for a declaration, and asks the registry for that
 * class's names. filterCandidates then narrows them by prefix, and the number left decides between
 * inserting, listing and doing nothing. Failures inside the request travel as exceptions to
 * requestCompletion, which turns them into an empty result.
 */
#include "editor/text/completion.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "foundation/text_conversion.h"
#include "script/class_registry.h"
#include "script/tokenizer.h"

namespace editor {
namespace {

constexpr int kString = 303;

std::vector<Token> tokenize(std::u16string text) {
    std::vector<Token> tokens;
    Tokenizer tokenizer(std::move(text));
    for (;;) {
        Token token = tokenizer.nextToken();
        if (token.type == -1) break;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

struct TypeScan {
    bool failed = false;  // a declaration that ends after ":", "=" or "new"
    std::optional<std::string> type;
};

// The type a line gives to name, if any.
TypeScan typeFromLine(const std::u16string& line, const std::u16string& name) {
    TypeScan scan;
    const std::vector<Token> t = tokenize(line);
    const size_t n = t.size();
    // Tries each place where the name is followed by ":" or "=". `a: Foo` and `a = new Foo` give
    // Foo, `a = "x"` gives String and `a = [` gives Array. A name that is the line's last token
    // declares nothing and is not looked at.
    for (size_t i = 0; i + 1 < n; ++i) {
        if (t[i].text != name || !t[i].isIdentifier()) continue;
        const std::u16string& next = t[i + 1].text;
        if (next == u":") {
            if (i + 2 >= n) return {true, {}};
            scan.type = toMultiByte(t[i + 2].text);
            return scan;
        }
        if (next != u"=") continue;
        if (i + 2 >= n) return {true, {}};
        if (t[i + 2].type == kString) {
            scan.type = "String";
            return scan;
        }
        // Only the keyword counts, not an identifier token with the same text.
        if (t[i + 2].text == u"new" && !t[i + 2].isIdentifier()) {
            if (i + 3 >= n) return {true, {}};
            scan.type = toMultiByte(t[i + 3].text);
            return scan;
        }
        if (t[i + 2].text == u"[") {
            scan.type = "Array";
            return scan;
        }
        // With the loop's own step this passes the name, the "=" and the first token of the value.
        i += 2;  // no type from this assignment; the scan goes on after it
    }
    return scan;
}

bool isIdentifierUnit(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A script class takes precedence over a built-in one of the same name.
const ClassInterface* findAnyClass(const std::string& name) {
    if (const ClassInterface* cls = findScriptClass(name)) return cls;
    return findBuiltinClass(name);
}

CompletionResult request(const CompletionContext& context) {
    CompletionResult result;
    if (!context.selectionEmpty || context.line < 0 || context.line >= context.lineCount) return result;
    const std::u16string lineText = context.lineAt(context.line);
    const size_t column = std::min<size_t>(static_cast<size_t>(std::max(context.column, 0)), lineText.size());
    const std::vector<Token> t = tokenize(lineText.substr(0, column));
    const size_t n = t.size();

    bool member = false;
    std::string receiver;
    // The type is checked as well as the text, so a string token holding just a dot is not taken
    // for the operator. For `foo.` the receiver is foo and the prefix empty; for `foo.ba` the next
    // branch finds foo and the prefix ba.
    if (n >= 2 && t[n - 1].text == u"." && t[n - 1].type == '.') {
        member = true;
        receiver = toMultiByte(t[n - 2].text);
    } else if (n >= 3 && t[n - 2].text == u"." && t[n - 2].type == '.') {
        member = true;
        receiver = toMultiByte(t[n - 3].text);
        result.prefix = toMultiByte(t[n - 1].text);
    } else if (n >= 1 && t[n - 1].isIdentifier()) {
        result.prefix = toMultiByte(t[n - 1].text);
    }

    std::vector<std::string> candidates;
    if (member && findScriptClass(receiver)) {
        candidates = completionMembers(receiver, true);
    } else if (member) {
        const std::u16string name = toWide(receiver);
        std::optional<std::string> type;
        auto scanLine = [&](const std::u16string& text) -> bool {
            // A plain substring test spares most lines the tokenizer.
            if (text.find(name) == std::u16string::npos) return false;
            TypeScan scan = typeFromLine(text, name);
            // Gives up the whole request instead of falling back to an older declaration further
            // up.
            if (scan.failed) throw std::runtime_error("incomplete declaration");
            type = scan.type;
            return type.has_value();
        };
        bool found = false;
        // Searches from the caret's line upward, so the nearest declaration wins; the header comes
        // last.
        for (int line = context.line; line >= 0 && !found; --line) found = scanLine(context.lineAt(line));
        if (!found) scanLine(context.header);
        // If no type was found, the receiver's own text is looked up as a class name.
        if (type) receiver = *type;
        candidates = completionMembers(receiver, false);
    } else {
        candidates = getGlobalFunctionNames();
        for (const ClassInterface* cls : getScriptClasses()) candidates.push_back(cls->getName());
    }
    result.receiver = member ? receiver : std::string();
    if (candidates.empty()) return result;
    // A sole candidate is taken before the prefix filter runs, so shown stays empty here.
    if (candidates.size() == 1) {
        result.action = CompletionAction::Insert;
        result.insertName = candidates.front();
        result.candidates = std::move(candidates);
        return result;
    }
    result.shown = filterCandidates(candidates, result.prefix);
    result.candidates = std::move(candidates);
    // Nothing matches the prefix: the action stays Nothing, though candidates and receiver are
    // filled in.
    if (result.shown.empty()) return result;
    if (result.shown.size() == 1) {
        result.action = CompletionAction::Insert;
        result.insertName = result.shown.front();
        return result;
    }
    result.action = CompletionAction::List;
    return result;
}

}  // namespace

CompletionResult requestCompletion(const CompletionContext& context) {
    try {
        return request(context);
    } catch (...) {
        return {};
    }
}

// Matches the prefix anywhere in a name, so an empty one keeps them all. The wide text is only the
// sort key; the pointers lead back to the original strings, and duplicates survive.
std::vector<std::string> filterCandidates(const std::vector<std::string>& candidates, const std::string& prefix) {
    std::vector<std::pair<std::u16string, const std::string*>> keyed;
    for (const std::string& name : candidates)
        if (name.find(prefix) != std::string::npos) keyed.emplace_back(toWide(name), &name);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> shown;
    shown.reserve(keyed.size());
    for (const auto& entry : keyed) shown.push_back(*entry.second);
    return shown;
}

// In `foo.bar`, column 5 gives [4, 7) and column 3, just before the dot, gives [0, 3). Where no
// identifier touches the column, the range is empty.
ColumnRange completionRange(std::u16string_view line, int column) {
    const int length = static_cast<int>(line.size());
    const int c = std::clamp(column, 0, length);
    int s = c;
    while (s > 0 && isIdentifierUnit(line[static_cast<size_t>(s - 1)])) --s;
    int e = c;
    while (e < length && isIdentifierUnit(line[static_cast<size_t>(e)])) ++e;
    return {s, e};
}

std::vector<std::string> completionMembers(const std::string& className, bool statics) {
    const ClassInterface* cls = findAnyClass(className);
    if (!cls) return {};
    std::vector<std::string> names = cls->getMemberNames(statics ? 1 : 2);
    std::erase(names, std::string("constructor"));
    return names;
}

// Yields at least one line: an empty text gives one empty line, and "a\n" gives "a\n" followed by
// an empty one.
std::vector<std::u16string> splitTextLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
}

}  // namespace editor
