// dkit editor markup: the texts the message and novel-script tag panes insert, the two code
// lines and the message table's paste filter, built by the same functions as the panes,
// without any window.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/editor_lists.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor/database/tag_markup.h"
#include "foundation/text_conversion.h"
#include "script/string_literal.h"
#include "toolkit_command.h"

namespace dkit::editor_markup_command {

namespace {

using namespace editor::markup;

constexpr const char* kEditorMarkupName = "editor markup";

// Always gives 0, so that a command can return it directly as its exit status.
int printText(std::u16string_view text) {
    std::printf("text %s\n", escapeActionText(text).c_str());
    return 0;
}

bool isOneOf(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// An option whose value is written as in the editor's action texts: `take` gets the text.
std::function<bool(const std::string&)> unescaped(std::function<bool(const std::u16string&)> take) {
    // The callback is moved into the returned function, which may be called long after this one
    // has ended. Text with a malformed escape is refused before `take` sees it.
    return [take = std::move(take)](const std::string& value) {
        const auto text = unescapeActionText(value);
        return text && take(*text);
    };
}

// An unescaped option's text into `target`.
std::function<bool(const std::string&)> unescapedInto(std::u16string& target) {
    // Only a reference to `target` is kept, so the string must outlive the reader the function is
    // given to. An option given twice leaves the later text.
    return unescaped([&target](const std::u16string& text) {
        target = text;
        return true;
    });
}

// Reads the options after the first `skip` words; no other word is taken.
bool readOptionsAfter(const OptionReader& reader, const std::vector<std::string>& args, size_t skip) {
    // Words that belong to no option end up here, and a single one makes the call fail. `skip`
    // must not exceed the number of arguments; both callers check for two first.
    std::vector<std::string> words;
    return reader.read(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(skip), args.end()), words) &&
           words.empty();
}

// args[0] is "message" and args[1] the tag, so options start at index 2. The tag is checked before
// the options are read, and an unknown one is a usage error.
int messageMarkup(const std::vector<std::string>& args) {
    if (args.size() < 2 || !isOneOf(messageTagNames(), args[1])) return usageError(kEditorMarkupName);
    std::u16string color = u"#000000";  // an untouched picker holds black
    std::u16string src;
    std::u16string selection;
    OptionReader reader;
    reader.value("--color", [&color](const std::string& value) {
        const auto parsed = dkit::parseHexColor(value);
        // The colour is written anew by colorText, so the tag gets one fixed spelling however the
        // option was typed.
        if (parsed) color = colorText(*parsed);
        return parsed.has_value();
    });
    for (auto [name, target] : {std::pair{"--src", &src}, std::pair{"--selection", &selection}}) {
        reader.value(name, unescapedInto(*target));
    }
    if (!readOptionsAfter(reader, args, 2)) return usageError(kEditorMarkupName);
    // Both attributes are passed whatever the tag is; an option left out gives black or an empty
    // text.
    return printText(messageWrapText(args[1], {{u"color", color}, {u"src", src}}, selection));
}

// The rows stand in for the pane's input fields: one for each attribute the pane knows, empty
// until --attr fills it. The option callbacks hold references to `rows` and `script`, so both are
// declared before the reader and read only after the options are in.
int novelMarkup(const std::vector<std::string>& args) {
    if (args.size() < 2 || !isOneOf(novelTagNames(), args[1])) return usageError(kEditorMarkupName);
    std::vector<AttributeRow> rows;
    for (const std::string& attribute : novelRowAttributes()) rows.push_back({toWide(attribute), {}});
    ScriptChoice script;
    OptionReader reader;
    reader.value("--attr", unescaped([&rows](const std::u16string& value) {
                     // Split at the first equals sign, so "a=b=c" sets a to "b=c" and "a=" sets it
                     // to an empty text. Without the sign the option is refused.
                     const size_t equals = value.find(u'=');
                     if (equals == std::u16string::npos) return false;
                     const std::u16string name = value.substr(0, equals);
                     // An attribute the pane has no row for is ignored, as a hidden row would be.
                     for (AttributeRow& row : rows) {
                         if (row.attribute == name) row.value = value.substr(equals + 1);
                     }
                     return true;
                 }))
        .value("--script", unescaped([&script](const std::u16string& value) {
                   // The flag tells a script's name (true) from code given as text (false).
                   // --script and --code write the same variable, so when both are given the last
                   // one counts.
                   script = {true, value};
                   return true;
               }))
        .value("--code", unescaped([&script](const std::u16string& value) {
                   script = {false, value};
                   return true;
               }));
    if (!readOptionsAfter(reader, args, 2)) return usageError(kEditorMarkupName);
    const TagText text = novelTagText(args[1], rows, script);
    // A refusal comes from the values rather than the command line, so it is reported with its own
    // text and not as a usage error.
    if (text.refused()) return fail(text.refusal);
    return printText(text.text);
}

int markupCommand(const std::vector<std::string>& args) {
    if (args.empty()) return usageError(kEditorMarkupName);
    const std::string& what = args[0];
    // These two get the whole argument list, since they read the tag and the options themselves.
    if (what == "message") return messageMarkup(args);
    if (what == "novel") return novelMarkup(args);
    // The remaining kinds take exactly one text and no options. It is unescaped once here, before
    // the kind is looked at, so a bad escape and an unknown kind both end as usage errors.
    if (args.size() != 2) return usageError(kEditorMarkupName);
    const auto text = unescapeActionText(args[1]);
    if (!text) return usageError(kEditorMarkupName);
    if (what == "code-message") return printText(messageTableCodeLine(*text));
    if (what == "code-novel") return printText(novelCodeLine(*text));
    if (what == "paste") return printText(removeSpaceAfterBackslash(*text));
    return usageError(kEditorMarkupName);
}

// A namespace-scope object, so its constructor runs during static initialisation with the name,
// usage, help and function. The name is constexpr and therefore ready by then.
const Registration editorMarkupRegistration({kEditorMarkupName,
                                 "editor markup message TAG [--color #RRGGBB] [--src PATH] [--selection TEXT] |\n"
                                 "    novel TAG [--attr NAME=VALUE]... [--script NAME | --code TEXT] |\n"
                                 "    code-message NAME | code-novel NAME | paste TEXT",
                                 "Prints `text TEXT`: the tag text the message or novel-script tag pane inserts\n"
                                 "for the tag and values, a code line, or a pasted text after the message\n"
                                 "table's paste filter. Texts take and show the escapes \\r \\n \\t \\\\ \\uXXXX.\n"
                                 "A refused script block exits 1; an unknown tag 2.",
                                 markupCommand});

}  // namespace

}  // namespace dkit::editor_markup_command
