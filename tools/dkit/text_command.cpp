// dkit text detect FILE: the encoding readTextFile finds, as "number name".
// dkit text decode [--hint N] FILE: the text as UTF-8 on stdout, line ends unchanged.
// dkit text info / wrap / sentences / bookmarks / convert / find / replace / styles / hint: the
// text engine of the editor, headless.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "dkit_numbers.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/regular_expression.h"
#include "map/color_code.h"
#include "script/reserved_words.h"
#include "text/builtin_class_reference.h"
#include "text/text_boundaries.h"
#include "text/text_encoding.h"
#include "text/text_model.h"

namespace text_command {

namespace {

// Why readTextFile could not read the path, for the failure message; call it right after.
std::string unreadableReason(const std::string& path) {
    // Reads the errno left by the failed read, so no other call may come between. ENOMEM has to be
    // tested first because stat can overwrite errno. After that a missing file gives the system's
    // own message, and a folder, which stat accepts, is told apart by its mode.
    if (errno == ENOMEM) return path + ": not enough memory to read it";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return path + ": not a regular file";
    return path + ": cannot be read";
}

int detect(const std::vector<std::string>& args) {
    // `rfind("--", 0) == 0` is a starts-with test. This command has no options, so an argument
    // like `--hint` is a usage error instead of a file name; a file really named that way can be
    // given as `./--hint`.
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) return dkit::usageError("text detect");
    std::u16string text;
    // Undefined has two roles: passed in, it asks for detection; returned, it means that the file
    // could not be read.
    const TextEncoding encoding = readTextFile(args[0], text, TextEncoding::Undefined);
    if (encoding == TextEncoding::Undefined) return dkit::fail(unreadableReason(args[0]));
    std::printf("%d %s\n", encodingNumber(encoding), getEncodingName(encoding));
    return 0;
}

int decode(const std::vector<std::string>& args) {
    // Without --hint the number stays that of Undefined, which leaves the choice to the detection.
    int hint = encodingNumber(TextEncoding::Undefined);
    std::vector<std::string> files;
    dkit::OptionReader reader;
    reader.number("--hint", hint);
    if (!reader.read(args, files)) return dkit::usageError("text decode");
    if (files.size() != 1) return dkit::usageError("text decode");
    // The file's bytes stay in memory (the detection reads them all); the text is decoded and
    // written a piece at a time, so the whole text never is.
    std::string bytes;
    if (!readFileBytes(files[0], bytes)) return dkit::fail(unreadableReason(files[0]));
    bool written = true;
    try {
        decodeTextInPieces(
            bytes,
            [&written](std::u16string_view piece) {
                const std::string utf8 = toMultiByte(piece);
                // A short write makes the callback return false, and `written` carries the failure
                // out of the lambda to the check after the loop.
                written = std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size();
                return written;
            },
            static_cast<TextEncoding>(hint));
    } catch (const std::bad_alloc&) {
        // Pieces decoded before memory ran out may already be on stdout; the exit status is what
        // tells the caller that the text is cut short.
        return dkit::fail(files[0] + ": not enough memory to decode it");
    }
    // stdout is buffered, so a full disk may show only at the flush; without this check such a
    // loss would end with status 0.
    if (!written || std::fflush(stdout) != 0)
        return dkit::fail(std::string("cannot write the output: ") + std::strerror(errno));
    return 0;
}

// Nothing calls this object by name: constructing it during static initialisation hands the name,
// usage, help text and function to dkit. The same holds for the other Registration constants.
const dkit::Registration detectCommand({
    "text detect",
    "text detect FILE",
    "Prints the encoding found in FILE as its number and name, for example \"3 UTF-8\".\n"
    "Byte-order marks decide first; otherwise the bytes are scored as Shift_JIS, UTF-8,\n"
    "EUC-JP and Big5.",
    detect,
});

const dkit::Registration decodeCommand({
    "text decode",
    "text decode [--hint N] FILE",
    "Writes the text of FILE as UTF-8 to standard output, line ends unchanged. --hint N\n"
    "names the encoding instead of detecting it (0 ANSI, 1 Unicode, 2 UTF-16BE, 3 UTF-8,\n"
    "4 UTF-8(BOM), 5 Shift_JIS, 6 BIG5, 7 EUC_JP, 8 Binary, 9 ISO-2022-JP); a byte-order\n"
    "mark still wins. The text ends at its first 0 character.",
    decode,
});

}  // namespace

// ---- the text engine: info, wrap, sentences, bookmarks, convert ----------------------------

namespace {

// Options of one command: flags, options with one value (repeatable ones collect every value)
// and the positional arguments. Anything else is a usage error.
struct TextArguments {
    // In command-line order; each command checks the count before it indexes.
    std::vector<std::string> positional;
    // Every name and value pair in the order given, repeats included. value() picks one of them,
    // while bookmarks() walks them all.
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> flags;

    bool has(const std::string& flag) const {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    }
    // The last occurrence wins: `--width 10 --width 20` gives 20. Returns null if the option was
    // not given. The loop binds by reference, so the pointer leads into `values` and holds only as
    // long as that vector is not changed.
    const std::string* value(const std::string& name) const {
        const std::string* found = nullptr;
        for (const auto& [key, v] : values)
            if (key == name) found = &v;
        return found;
    }
};

// The reader of a command's flags and one-value options into `out`.
dkit::OptionReader textReader(const std::vector<std::string>& flagNames, const std::vector<std::string>& valueNames,
                              TextArguments& out) {
    // The callbacks keep a reference to `out`, so it must outlive the returned reader. They copy
    // `name` because the name lists may be temporaries that are gone by the time the reader runs.
    dkit::OptionReader reader;
    for (const std::string& name : flagNames) {
        // A flag is registered as an option with 0 values; the callback only notes that it was
        // seen.
        reader.values(name, 0, [&out, name](const std::vector<std::string>&) {
            out.flags.push_back(name);
            return true;
        });
    }
    for (const std::string& name : valueNames) {
        reader.value(name, [&out, name](const std::string& value) {
            out.values.emplace_back(name, value);
            return true;
        });
    }
    return reader;
}

bool parseTextArguments(const std::vector<std::string>& args, const std::vector<std::string>& flagNames,
                        const std::vector<std::string>& valueNames, TextArguments& out) {
    // On false, `out` may already hold some of the arguments, so callers give up instead of using
    // it.
    return textReader(flagNames, valueNames, out).read(args, out.positional);
}

using dkit::parseInt;

// Text for one output field: CR, LF and TAB as \r, \n and \t; UTF-8.
std::string escapedField(std::u16string_view text) {
    // Keeps each printed record on one line and its tab-separated columns intact. The replacement
    // is done on UTF-16 units before the conversion, so both halves of a surrogate pair pass
    // through unchanged and are converted together.
    std::u16string shown;
    for (char16_t c : text) {
        if (c == u'\r') shown += u"\\r";
        else if (c == u'\n') shown += u"\\n";
        else if (c == u'\t') shown += u"\\t";
        else shown += c;
    }
    return toMultiByte(shown);
}

// Opens a file into a model (bookmarks in memory unless a bookmark file is given).
int openText(text::TextModel& model, const std::string& path, const TextArguments& args) {
    // Returns 0 when the file is open, 2 when --hint is not a number, and otherwise the status of
    // dkit::fail. This function does not know which command called it, so callers turn 2 into
    // their own usage error; dkit::fail must therefore never return 2.
    int hint = encodingNumber(TextEncoding::Undefined);
    if (const std::string* value = args.value("--hint"); value && !parseInt(*value, hint)) return 2;
    const text::FileResult result = model.open(toWide(path), static_cast<TextEncoding>(hint));
    if (!result) return dkit::fail(result.message);
    return 0;
}

int info(const std::vector<std::string>& argv) {
    TextArguments args;
    if (!parseTextArguments(argv, {}, {"--hint"}, args) || args.positional.size() != 1)
        return dkit::usageError("text info");
    text::TextModel model("");
    if (const int status = openText(model, args.positional[0], args)) return status == 2 ? dkit::usageError("text info") : status;
    const text::TextDocument& d = model.getDocument();
    std::printf("%d %s %s %d lines %d units\n", encodingNumber(d.getEncoding()), d.getEncodingName().c_str(),
                d.getLineEndingName().c_str(), d.getLineCount(), d.getLength());
    // An incomplete text is still a success: the counts above describe the part that was read, and
    // the status stays 0.
    if (!model.getIncompleteReason().empty()) std::printf("incomplete: %s\n", model.getIncompleteReason().c_str());
    return 0;
}

int wrap(const std::vector<std::string>& argv) {
    TextArguments args;
    int width = 0, tab = 4;
    // The order of the tests matters: --width is checked for presence before its value is
    // dereferenced. --tab is optional and keeps 4 when absent, but if given it must be at least 1.
    if (!parseTextArguments(argv, {"--no-wrap", "--no-justify", "--space-widths"}, {"--width", "--tab", "--hint"}, args) ||
        args.positional.size() != 1 || !args.value("--width") || !parseInt(*args.value("--width"), width) ||
        width < 1 || (args.value("--tab") && (!parseInt(*args.value("--tab"), tab) || tab < 1)))
        return dkit::usageError("text wrap");
    text::TextModel model("");
    const text::FixedCellMetrics cells(tab);
    // The model receives the address of `cells`, not the object, so `cells` must stay alive while
    // the model lays out text.
    model.setMetrics(&cells);
    model.setGeometry(text::LayoutGeometry{width + 1, width, 1, 0});
    model.setWordWrap(!args.has("--no-wrap"));
    model.setJustify(!args.has("--no-justify"));
    if (const int status = openText(model, args.positional[0], args)) return status == 2 ? dkit::usageError("text wrap") : status;
    const text::TextDocument& d = model.getDocument();
    const std::u16string_view all = d.getText();
    for (int line = 0; line < d.getLineCount(); ++line) {
        const text::WrapInfo& w = *d.getWrapInfo(line);
        for (int row = 0; row < w.rowCount; ++row) {
            // rowStarts are offsets from the start of the line, so w.start turns them into
            // document positions. The last row runs to the start of the next line and so takes the
            // line ending with it, shown as \r\n. Example: a line from 10 to 23 with rowStarts 0
            // and 8 gives rows 10-18 and 18-23.
            const int from = w.start + w.rowStarts[static_cast<size_t>(row)];
            const int to = row + 1 == w.rowCount ? d.getLineStart(line + 1) : w.start + w.rowStarts[static_cast<size_t>(row) + 1];
            std::printf("%d.%d\t%s", line + 1, row + 1,
                        escapedField(all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))).c_str());
            if (args.has("--space-widths")) std::printf("\t%g", static_cast<double>(model.getSpaceWidth(line, row)));
            std::printf("\n");
        }
    }
    std::printf("%d rows\n", model.getLayoutInfo().totalRows);
    return 0;
}

int sentences(const std::vector<std::string>& argv) {
    TextArguments args;
    if (!parseTextArguments(argv, {}, {"--hint"}, args) || args.positional.size() != 1)
        return dkit::usageError("text sentences");
    text::TextModel model("");
    if (const int status = openText(model, args.positional[0], args)) return status == 2 ? dkit::usageError("text sentences") : status;
    const std::u16string_view all = model.getDocumentText();
    int position = 0;
    // Each pass asks for the sentence at `position` and continues from its end.
    while (position < static_cast<int>(all.size())) {
        const text::TextRange range = text::sentenceRange(all, position, 1);
        // Stops when no sentence begins before the end of the text, and also when the range does
        // not reach past `position`; without that second test the loop would never end.
        if (range.start >= static_cast<int>(all.size()) || range.end <= position) break;
        std::printf("%d-%d\t%s\n", range.start, range.end,
                    escapedField(all.substr(static_cast<size_t>(range.start), static_cast<size_t>(range.end - range.start))).c_str());
        position = range.end;
    }
    return 0;
}

int bookmarks(const std::vector<std::string>& argv) {
    TextArguments args;
    if (!parseTextArguments(argv, {}, {"--toggle", "--hint"}, args) || args.positional.size() != 1)
        return dkit::usageError("text bookmarks");
    std::vector<int> toggles;
    // Walks all the values because --toggle may be repeated and value() would return only the
    // last. Every line number is checked before the file is opened, so a bad one leaves the
    // bookmarks as they were.
    for (const auto& [key, value] : args.values) {
        int line = 0;
        if (key != "--toggle") continue;
        if (!parseInt(value, line) || line < 0) return dkit::usageError("text bookmarks");
        toggles.push_back(line);
    }
    // Built without the argument the other commands pass, since this command works on the user's
    // stored bookmarks, which save() writes back below.
    text::TextModel model;
    if (const int status = openText(model, args.positional[0], args)) return status == 2 ? dkit::usageError("text bookmarks") : status;
    // Requests are applied one by one, so a line given twice is toggled twice.
    for (int line : toggles) model.toggleBookmark(line);
    for (int line : model.getBookmarks().getLines()) std::printf("%d\n", line);
    model.getBookmarks().save();
    return 0;
}

int convert(const std::vector<std::string>& argv) {
    TextArguments args;
    if (!parseTextArguments(argv, {}, {"--hint", "--to"}, args) || args.positional.size() != 2)
        return dkit::usageError("text convert");
    // Empty means that the text keeps the encoding it was read with. An unknown name is refused
    // before the file is opened.
    std::optional<TextEncoding> target;
    if (const std::string* to = args.value("--to")) {
        target = text::parseEncoding(*to);
        if (!target) return dkit::usageError("text convert");
    }
    const std::string& in = args.positional[0];
    text::TextModel model("");
    if (const int status = openText(model, in, args)) return status == 2 ? dkit::usageError("text convert") : status;
    // Must come before the Binary test: a file detected as Binary can be saved once --to names
    // another encoding, while `--to Binary` is refused as well.
    if (target) model.setEncoding(*target);
    if (model.getEncoding() == TextEncoding::Binary)
        return dkit::fail(in + ": a Binary text is not saved; name an encoding with --to");
    // Only a warning: the part that was read is still converted and written. It goes to stderr.
    if (!model.getIncompleteReason().empty())
        std::fprintf(stderr, "dkit: warning: %s: the text is not the whole file (%s)\n", in.c_str(),
                     model.getIncompleteReason().c_str());
    const text::FileResult result = model.saveTo(toWide(args.positional[1]));
    if (!result) return dkit::fail(in + ": " + result.message);
    return 0;
}

// The request of find and replace: pattern, options, and the selection as the pane passes it.
text::FindInfo makeRequest(const text::TextModel& model, const std::string& pattern, const TextArguments& args) {
    // Built anew for every search step, because the range comes from the current selection, which
    // the previous step has moved.
    text::FindInfo info;
    info.text = toWide(pattern);
    info.setRegularExpression(args.has("--regex"));
    info.setIgnoreCase(args.has("--ignore-case"));
    info.setBackward(args.has("--backward"));
    const text::TextRange sel = model.getSelectionRange();
    // Direction is also expressed by the order of the two ends: with 5-8 selected, a forward
    // search gets (5, 8) and a backward one (8, 5).
    if (info.isBackward())
        info.setRange(sel.end, sel.start);
    else
        info.setRange(sel.start, sel.end);
    return info;
}

// Call it only when result.error is set; it is dereferenced without a test. The offset printed is
// the one stored with the error.
int patternFailure(const std::string& pattern, const text::SearchResult& result) {
    return dkit::fail(pattern + ": " + result.error->message + " at offset " + std::to_string(result.error->offset));
}

// Puts an empty selection at the end the search sets out from: position 0 when going forward, the
// text length when going backward.
void startAtTheEnd(text::TextModel& model, bool backward) {
    const int at = backward ? model.getDocument().getLength() : 0;
    model.select(at, at);
}

int find(const std::vector<std::string>& argv) {
    TextArguments args;
    if (!parseTextArguments(argv, {"--regex", "--ignore-case", "--backward"}, {"--hint"}, args) ||
        args.positional.size() != 2)
        return dkit::usageError("text find");
    text::TextModel model("");
    if (const int status = openText(model, args.positional[0], args)) return status == 2 ? dkit::usageError("text find") : status;
    startAtTheEnd(model, args.has("--backward"));
    const std::u16string_view all = model.getDocumentText();
    int matches = 0;
    for (;;) {
        // Remembered to detect a standstill: a search that reports a hit but leaves the selection
        // where it was would otherwise be repeated for ever.
        const text::TextRange before = model.getSelectionRange();
        const text::SearchResult result = model.find(makeRequest(model, args.positional[1], args));
        // Tested before the result itself, so that a bad pattern is reported as a failure and not
        // as 0 matches.
        if (result.error) return patternFailure(args.positional[1], result);
        const text::TextRange now = model.getSelectionRange();
        if (!result || now == before) break;
        ++matches;
        const text::CaretState& caret = model.getCaret();
        // The caret may stand at either end of the selection, so the smaller line is the one where
        // the match begins. The column counts UTF-16 units from 1: a match at 24-27 on the third
        // line, which starts at 20, prints as 3:5 and 24-27.
        const int line = std::min(caret.anchorLine, caret.caretLine);
        std::printf("%d:%d\t%d-%d\t%s\n", line + 1, now.start - model.getDocument().getLineStart(line) + 1, now.start,
                    now.end, escapedField(all.substr(static_cast<size_t>(now.start), static_cast<size_t>(now.end - now.start))).c_str());
    }
    std::printf("%d matches\n", matches);
    return 0;
}

int replace(const std::vector<std::string>& argv) {
    TextArguments args;
    if (!parseTextArguments(argv, {"--regex", "--ignore-case", "--backward", "--each"}, {"--hint"}, args) ||
        args.positional.size() != 4)
        return dkit::usageError("text replace");
    const std::string& pattern = args.positional[1];
    const std::u16string replacement = toWide(args.positional[2]);
    text::TextModel model("");
    if (const int status = openText(model, args.positional[0], args)) return status == 2 ? dkit::usageError("text replace") : status;
    int replaced = 0;
    if (args.has("--each")) {
        startAtTheEnd(model, args.has("--backward"));
        for (;;) {
            // A real copy, not a view, because replace() changes the model's text and the
            // comparison below needs the old one.
            const std::u16string text = model.getDocumentText();
            const text::TextRange before = model.getSelectionRange();
            const text::SearchResult result = model.replace(makeRequest(model, pattern, args), replacement);
            if (result.error) return patternFailure(pattern, result);
            replaced += result.replacements;
            // Both must be unchanged to stop. Replacing a word by itself leaves the text equal but
            // can move the selection, and a step that only selects the next match also counts as
            // progress.
            if (model.getDocumentText() == text && model.getSelectionRange() == before) break;
        }
    } else {
        // A single call does all the work, starting from the selection the model has after
        // opening; --backward reaches it only through the request.
        const text::SearchResult result = model.replaceAll(makeRequest(model, pattern, args), replacement);
        if (result.error) return patternFailure(pattern, result);
        replaced = result.replacements;
    }
    // Runs with 0 replacements too, so OUT is written even if nothing matched.
    const text::FileResult saved = model.saveTo(toWide(args.positional[3]));
    if (!saved) return dkit::fail(args.positional[0] + ": " + saved.message);
    std::printf("%d replaced\n", replaced);
    return 0;
}


// "#RRGGBB" as the engine's colour (the same 0x00BBGGRR layout).
bool parseHexColor(std::u16string_view value, text::ColorRef& out) {
    std::string narrow;
    for (char16_t c : value) {
        // Narrowing would drop the high bits and could turn a foreign character into a digit:
        // U+0130 would become '0' (0x30). Such input is refused instead.
        if (c > 0x7F) return false;
        narrow += static_cast<char>(c);
    }
    // The `dkit::` is needed: the unqualified name would find this function, not the narrow-string
    // parser. `out` is written only on success.
    const std::optional<uint32_t> color = dkit::parseHexColor(narrow);
    if (!color) return false;
    out = *color;
    return true;
}

// The script editor's table without the class names.
void defaultKeywords(text::TextModel& model) {
    // These keys are set one by one, each with its own colour; the reserved words after them all
    // share one.
    model.setKeywordStyle(u"//", {text::rgb(235, 235, 0), 0});
    model.setKeywordStyle(u"\"", {text::rgb(200, 255, 50), 0});
    model.setKeywordStyle(u"_NUMBER", {text::rgb(255, 90, 160), 0});
    // `include` is entered as `#include`, the form with its leading sign; other words are used as
    // they are.
    for (const std::string& word : getReservedWords())
        model.setKeywordStyle(word == "include" ? u"#include" : toWide(word), {text::rgb(144, 215, 255), 0});
}

// One "key<TAB>#rrggbb" per line.
int readKeywords(text::TextModel& model, const std::string& path) {
    // Returns 0, or the failure status at the first bad entry. Styles set from earlier entries
    // remain in the model, but styles() then ends without drawing.
    std::u16string keys;
    if (readTextFile(path, keys, TextEncoding::Undefined) == TextEncoding::Undefined) return dkit::fail(unreadableReason(path));
    size_t start = 0;
    int line = 0;
    while (start < keys.size()) {
        ++line;
        // A last line without a line break ends at the end of the text. The run of CR and LF is
        // skipped as a whole, so CR LF does not produce an empty entry.
        size_t end = keys.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) end = keys.size();
        const std::u16string_view entry = std::u16string_view(keys).substr(start, end - start);
        start = end;
        while (start < keys.size() && (keys[start] == u'\r' || keys[start] == u'\n')) ++start;
        // Reached only when the file begins with a line break, since later entries start at a
        // character that is not one.
        if (entry.empty()) continue;
        // The last tab separates the colour, so a key may itself contain tabs. An entry without a
        // tab or with an empty key is refused; npos is tested first, because npos + 1 would wrap
        // to 0 and hand the whole entry to the colour parser.
        const size_t tab = entry.rfind(u'\t');
        text::ColorRef color = 0;
        if (tab == std::u16string_view::npos || tab == 0 || !parseHexColor(entry.substr(tab + 1), color))
            return dkit::fail(path + ": line " + std::to_string(line) + " is not \"key<TAB>#rrggbb\"");
        model.setKeywordStyle(std::u16string(entry.substr(0, tab)), {color, 0});
    }
    return 0;
}

int styles(const std::vector<std::string>& argv) {
    // -1 means that no selection was asked for. The --select callback accepts only values from 0
    // up, so a given selection cannot be mistaken for it.
    int selectStart = -1, selectEnd = -1;
    TextArguments args;
    // Uses textReader directly instead of parseTextArguments, because --select takes two values
    // and has to be added to the reader before it runs.
    dkit::OptionReader reader = textReader({"--regex", "--ignore-case"}, {"--keywords", "--highlight", "--hint"}, args);
    reader.values("--select", 2, [&selectStart, &selectEnd](const std::vector<std::string>& values) {
        return parseInt(values[0], selectStart) && parseInt(values[1], selectEnd) && selectStart >= 0 && selectEnd >= 0;
    });
    if (!reader.read(argv, args.positional) || args.positional.size() != 1) return dkit::usageError("text styles");
    const std::vector<std::string>& files = args.positional;
    text::TextModel model("");
    if (const int status = openText(model, files[0], args)) return status == 2 ? dkit::usageError("text styles") : status;
    if (const std::string* keys = args.value("--keywords")) {
        // A key file takes the place of the default table; the two are not merged.
        if (const int status = readKeywords(model, *keys)) return status;
    } else {
        defaultKeywords(model);
    }
    if (const std::string* highlight = args.value("--highlight")) {
        text::FindInfo info;
        info.text = toWide(*highlight);
        info.setRegularExpression(args.has("--regex"));
        info.setIgnoreCase(args.has("--ignore-case"));
        if (info.isRegularExpression()) {
            // Compiled here only to report a bad expression, since the setHighlight call below
            // yields no result to test. Literal text needs no such check.
            regex::RegularExpression check(info.text, 0);
            if (!check.isValid()) return dkit::fail(*highlight + ": " + check.getError().message);
        }
        model.setHighlight(info);
    }
    if (selectStart >= 0) model.select(selectStart, selectEnd);
    const text::StyleColors colors{text::rgb(255, 255, 255), text::rgb(0, 0, 0), text::rgb(144, 215, 255),
                                   text::rgb(0, 0, 0), text::rgb(255, 160, 32), text::rgb(0, 0, 0)};
    const text::TextDocument& d = model.getDocument();
    for (int line = 0; line < d.getLineCount(); ++line) {
        const std::u16string lineText = d.getLine(line);
        // One style per UTF-16 unit of the line, filled in by drawLine.
        std::vector<text::CharStyle> runs(lineText.size());
        model.drawLine(line, lineText.data(), static_cast<int>(lineText.size()), runs.data(), colors, selectStart >= 0);
        // Joins neighbouring units of equal style into half-open runs: three units of one style
        // followed by two of another print as 0-3 and 3-5. The inner loop takes at least the unit
        // at i, so i always advances. An empty line prints nothing.
        for (size_t i = 0; i < runs.size();) {
            size_t j = i;
            while (j < runs.size() && runs[j] == runs[i]) ++j;
            const text::CharStyle& s = runs[i];
            std::printf("%d %zu-%zu text=%s back=%s kind=%d", line + 1, i, j, dkit::hexColor(s.textColor).c_str(),
                        dkit::hexColor(s.backColor).c_str(), s.decorationKind);
            // The decoration colour is printed for kind 2 alone; for other kinds the field is left
            // out.
            if (s.decorationKind == 2) std::printf(" bar=%s", dkit::hexColor(s.decorationColor).c_str());
            std::printf(" \"%s\"\n", escapedField(std::u16string_view(lineText).substr(i, j - i)).c_str());
            i = j;
        }
    }
    return 0;
}

int hint(const std::vector<std::string>& argv) {
    TextArguments args;
    if (!parseTextArguments(argv, {}, {"--receiver"}, args) || args.positional.size() != 2)
        return dkit::usageError("text hint");
    const std::string& path = args.positional[0];
    struct stat info {};
    // Checked before loading so that a missing file or a folder gets its exact reason; after this,
    // a failed load is reported as a fault in the content. errno still comes from stat when
    // unreadableReason looks at it.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return dkit::fail(unreadableReason(path));
    text::BuiltinClassReference reference;
    if (!reference.load(path)) return dkit::fail(path + ": not a class reference");
    const std::string* receiver = args.value("--receiver");
    // Without --receiver an empty class name is passed, which stands for a global function or a
    // class name.
    const std::string out = toMultiByte(reference.buildHint(toWide(args.positional[1]), receiver ? toWide(*receiver) : u""));
    // Written by length and without an added newline, so the output is exactly the hint text.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const dkit::Registration infoCommand({
    "text info",
    "text info [--hint N] FILE",
    "Prints the encoding, the line endings, the number of lines and of UTF-16 units of FILE as\n"
    "\"<code> <name> <line endings> <n> lines <n> units\", and \"incomplete: <reason>\" when its\n"
    "text is not the whole file (a 0 character, an odd byte, bytes that are not text).",
    info,
});

// The tab is written `\\t` in these help texts so that the user sees the two characters and not a
// real tab.
const dkit::Registration wrapCommand({
    "text wrap",
    "text wrap FILE --width N [--tab N] [--no-wrap] [--no-justify] [--space-widths]",
    "Lays FILE out in rows of N cells (wide characters and surrogate pairs take two) and prints\n"
    "each row as \"<line>.<row>\\t<text>\", then \"<n> rows\". --space-widths adds the width of a\n"
    "space in each row (wider in justified rows).",
    wrap,
});

const dkit::Registration sentencesCommand({
    "text sentences",
    "text sentences [--hint N] FILE",
    "Prints each sentence of FILE as \"<start>-<end>\\t<text>\" (UTF-16 positions).",
    sentences,
});

const dkit::Registration bookmarksCommand({
    "text bookmarks",
    "text bookmarks FILE [--toggle LINE]...",
    "Toggles the bookmarks of the given lines (from 0) of FILE, prints its bookmarks one per\n"
    "line and writes them to the per-user Lists/Files.xml.",
    bookmarks,
});

const dkit::Registration convertCommand({
    "text convert",
    "text convert [--hint N] [--to ENCODING] FILE OUT",
    "Writes the text of FILE to OUT in its own encoding or the one named by --to (a code or a\n"
    "name such as UTF-8 or Shift_JIS). A character the encoding cannot hold is an error and\n"
    "OUT is not created.",
    convert,
});

const dkit::Registration findCommand({
    "text find",
    "text find FILE PATTERN [--regex] [--ignore-case] [--backward]",
    "Presses Find Next from the start of FILE (the end with --backward) until the selection no\n"
    "longer moves, and prints each match as \"<line>:<column>\\t<start>-<end>\\t<text>\", then\n"
    "\"<n> matches\". PATTERN is literal text unless --regex is given.",
    find,
});

// The four capitalised names correspond to positional[0] to positional[3] in replace(); changing
// their order here means changing the indexes there.
const dkit::Registration replaceCommand({
    "text replace",
    "text replace FILE PATTERN REPLACEMENT OUT [--regex] [--ignore-case] [--backward] [--each]",
    "Replaces every match of PATTERN in FILE (with --each, presses Replace until nothing changes)\n"
    "and writes the text to OUT in FILE's encoding; prints \"<n> replaced\". REPLACEMENT takes\n"
    "\\n, \\r, \\t and, with --regex, $&, $1..$99, $`, $' and $$.",
    replace,
});

const dkit::Registration stylesCommand({
    "text styles",
    "text styles FILE [--keywords KEYS] [--highlight TEXT [--regex] [--ignore-case]] [--select START END]",
    "Prints the style runs of each line of FILE as \"<line> <start>-<end> text=#rrggbb\n"
    "back=#rrggbb kind=<k>[ bar=#rrggbb] \"<text>\"\". KEYS holds one \"key<TAB>#rrggbb\" per line\n"
    "(default: the script editor's keywords); --highlight marks search hits, --select a selection.",
    styles,
});

const dkit::Registration hintCommand({
    "text hint",
    "text hint REFERENCE NAME [--receiver CLASS]",
    "Prints the hint text that the class reference REFERENCE gives for NAME (a member of CLASS\n"
    "with --receiver, else a global function or a class name), CR LF kept.",
    hint,
});

}  // namespace

}  // namespace text_command
