#include "script/script_natives.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "foundation/regular_expression.h"
#include "foundation/text_file.h"
#include "platform/atomic_save.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "platform/settings_path.h"
#include "script/interpreter.h"
#include "script/script_budget.h"
#include "script/script_containers.h"
#include "script/script_library.h"

// ---- waits ---------------------------------------------------------------------------------

namespace {

// The skippable flag: the second argument when exactly two are given.
bool skippableArgument(Interpreter& vm) { return vm.getTop() == 2 && saturateToInt64(vm.argument(1).toNumber()) != 0; }

}  // namespace

int scriptWait(Interpreter& vm) {
    const int64_t ms = vm.getTop() >= 1 ? saturateToInt64(vm.argument(0).toNumber()) : 1;
    const bool skippable = skippableArgument(vm);
    // On the caller's thread there is nobody to hand over to.
    if (vm.isStopping() || vm.isSynchronous()) return 0;
    platform::Clock& clock = platform::currentClock();
    const uint32_t start = clock.nowMs();
    for (;;) {
        if (static_cast<int64_t>(clock.nowMs() - start) > ms) break;
        vm.suspend();
        if (skippable && scriptInputState().isButtonATyped()) break;
        if (vm.isStopping()) break;
    }
    return 0;
}

int scriptWaitFrame(Interpreter& vm) {
    int64_t frames = vm.getTop() >= 1 ? saturateToInt64(vm.argument(0).toNumber()) : 1;
    const bool skippable = skippableArgument(vm);
    if (vm.isStopping() || vm.isSynchronous()) return 0;
    for (;;) {
        vm.suspend();
        if (frames <= 0 || (skippable && scriptInputState().isButtonATyped())) break;
        --frames;
        if (vm.isStopping()) break;
    }
    return 0;
}

int scriptWaitKey(Interpreter& vm) {
    if (vm.isSynchronous()) return 0;
    while (!vm.isStopping()) {
        ScriptInputState& input = scriptInputState();
        if (input.isArrowRepeated() || input.isAnyKeyTyped()) break;
        vm.suspend();
    }
    return 0;
}

// ---- String --------------------------------------------------------------------------------

int scriptSplit(SCString& self, Interpreter& vm) {
    const int32_t n = vm.getTop();
    const std::u16string separator = n >= 1 ? vm.getString(0) : std::u16string();
    const std::u16string_view text = self.view();
    int64_t limit = n == 2 ? vm.getInteger(1) : -1;
    if (limit < 0 || limit > static_cast<int64_t>(text.size())) limit = static_cast<int64_t>(text.size());
    auto result = std::make_unique<Array<OperandData>>();
    if (separator.empty()) {
        for (int64_t i = 0; i < limit; ++i) result->elements.emplace_back(text.substr(static_cast<size_t>(i), 1));
    } else {
        size_t start = 0;
        int64_t count = 0;
        while (count < limit) {
            const size_t found = findScriptText(text, separator, start);
            if (found == std::u16string_view::npos) break;
            result->elements.emplace_back(text.substr(start, found - start));
            ++count;
            start = found + separator.size();
        }
        if (count < limit) result->elements.emplace_back(text.substr(start));
    }
    vm.pushNewArray(result.release());
    return 0;
}

int scriptReplaceAll(SCString& self, Interpreter& vm) {
    if (vm.getTop() != 2)
        throw interpreter::InterpreterException("The number of arguments is invalid.", "String.replaceAll", 0, 1);
    const std::u16string pattern = vm.getString(0);
    const std::u16string replacement = vm.getString(1);
    regex::RegularExpression expression(pattern, 0);
    if (!expression.isValid()) throw std::invalid_argument(expression.getError().message);
    // RegularExpression::replaceAll's walk, one search at a time: a search may take up to the
    // engine's step limit whatever the text's length, so the budget is looked at before each.
    const std::u16string_view subject = self.view();
    std::u16string out;
    size_t position = 0;
    size_t copied = 0;
    regex::Match match;
    while (position <= subject.size()) {
        scriptBudgetCheckpoint();
        const regex::Outcome outcome = expression.find(subject, position, match);
        if (outcome == regex::Outcome::Failed) throw std::invalid_argument(expression.getError().message);
        if (outcome == regex::Outcome::NotFound) break;
        chargeScriptWork(match.end() - position + 1);
        appendScriptText(out, subject.substr(copied, match.start() - copied));
        appendScriptText(out, regex::expandReplacement(replacement, subject, match));
        copied = match.end();
        position = match.end() == match.start() ? regex::stepPastEmptyMatch(subject, match.end()) : match.end();
        if (match.end() == match.start() && match.end() >= subject.size()) break;
    }
    if (copied < subject.size()) appendScriptText(out, subject.substr(copied));
    vm.push(OperandData(std::u16string_view(out)));
    return 0;
}

// ---- Array ---------------------------------------------------------------------------------

int scriptArrayConstructor(Array<OperandData>& self, Interpreter& vm) {
    const int32_t n = vm.getTop();
    if (n == 0) return 0;
    if (n == 1 && vm.argument(0).isIntLike()) {
        const int32_t count = vm.argument(0).getInt();
        if (count > 0) {
            if (static_cast<size_t>(count) > kMaxArrayLength) throwArrayTooLarge();
            // Each new element is the int 0, so `a[i] += n` counts from 0 at once.
            self.elements.resize(static_cast<size_t>(count), OperandData());
        }
        return 0;
    }
    if (static_cast<size_t>(n) + self.elements.size() > kMaxArrayLength) throwArrayTooLarge();
    for (int32_t i = 0; i < n; ++i) self.elements.push_back(vm.argument(i));
    return 0;
}

int scriptArrayIndexOf(Array<OperandData>& self, Interpreter& vm) {
    const int32_t n = vm.getTop();
    if (n == 0) return 0;
    int64_t from = 0;
    if (n == 2 && vm.argument(1).isIntLike()) from = std::max(0, vm.argument(1).getInt());
    const OperandData& value = vm.argument(0);
    if (static_cast<size_t>(from) < self.elements.size()) chargeScriptWork((self.elements.size() - static_cast<size_t>(from)) * 4);
    for (size_t i = static_cast<size_t>(from); i < self.elements.size(); ++i)
        if (scriptEquals(self.elements[i], value)) return static_cast<int>(i);
    return -1;
}

int scriptArrayConcat(Array<OperandData>& self, Interpreter& vm) {
    const int32_t n = vm.getTop();
    auto result = std::make_unique<Array<OperandData>>();
    result->elements = self.elements;
    for (int32_t i = 0; i < n; ++i) {
        const OperandData& argument = vm.argument(i);
        if (const Array<OperandData>* other = argument.getArray()) {
            if (result->elements.size() + other->elements.size() > kMaxArrayLength) throwArrayTooLarge();
            result->elements.insert(result->elements.end(), other->elements.begin(), other->elements.end());
        } else {
            result->push(argument);
        }
    }
    vm.pushNewArray(result.release());
    return 0;
}

int scriptArraySplice(Array<OperandData>& self, Interpreter& vm) {
    const int32_t n = vm.getTop();
    if (n == 0)
        throw interpreter::InterpreterException("Not enough arguments.", "Array<class OperandData>::splice", 0, 1);
    const int64_t length = static_cast<int64_t>(self.elements.size());
    int64_t start = vm.getInteger(0);
    if (start >= length || -start >= length)
        start = 0;
    else if (start < 0)
        start += length;
    int64_t count = n >= 2 ? vm.getInteger(1) : 0;
    if (count < 0) count = 0;
    count = std::min(count, length - start);
    const size_t inserted = n > 2 ? static_cast<size_t>(n - 2) : 0;
    if (static_cast<size_t>(length - count) + inserted > kMaxArrayLength) throwArrayTooLarge();
    auto removed = std::make_unique<Array<OperandData>>();
    auto first = self.elements.begin() + start;
    removed->elements.assign(first, first + count);
    // The removed values stay reachable through the new array until it is registered.
    for (const OperandData& value : removed->elements) vm.pin(value);
    self.elements.erase(first, first + count);
    std::vector<OperandData> items;
    for (int32_t i = 2; i < n; ++i) items.push_back(vm.argument(i));
    self.elements.insert(self.elements.begin() + start, items.begin(), items.end());
    vm.pushNewArray(removed.release());
    vm.unpinAll();
    return 0;
}

// ---- File ------------------------------------------------------------------------------------

namespace {

// The file a script names, inside the project folder; nullopt for a name that would leave it
// (absolute, drive letter, "..") or that starts with a dot.
std::optional<std::filesystem::path> projectFile(const std::u16string& name, bool forWrite) {
    if (name.empty() || name[0] == u'.') return std::nullopt;
    const platform::PathResolver resolver(getScriptProjectFolder());
    const platform::PathResult result = forWrite ? resolver.resolveForWrite(name) : resolver.resolve(name);
    if (!result) return std::nullopt;
    return result.path();
}

[[noreturn]] void invalidFileName() {
    throw interpreter::InterpreterException("The filename is invalid.", "ScriptFile::WriteText", 0, 1);
}

// Half-width katakana to full width, joining a following voiced or semi-voiced mark.
std::u16string foldHalfWidthKatakana(std::u16string_view text) {
    static constexpr char16_t table[] =
        u"\u3002\u300C\u300D\u3001\u30FB\u30F2\u30A1\u30A3\u30A5\u30A7\u30A9\u30E3\u30E5\u30E7\u30C3\u30FC"
        u"\u30A2\u30A4\u30A6\u30A8\u30AA\u30AB\u30AD\u30AF\u30B1\u30B3\u30B5\u30B7\u30B9\u30BB\u30BD\u30BF"
        u"\u30C1\u30C4\u30C6\u30C8\u30CA\u30CB\u30CC\u30CD\u30CE\u30CF\u30D2\u30D5\u30D8\u30DB\u30DE\u30DF"
        u"\u30E0\u30E1\u30E2\u30E4\u30E6\u30E8\u30E9\u30EA\u30EB\u30EC\u30ED\u30EF\u30F3\u309B\u309C";
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0xFF61 || c > 0xFF9F) {
            out += c;
            continue;
        }
        char16_t full = table[c - 0xFF61];
        const char16_t mark = i + 1 < text.size() ? text[i + 1] : 0;
        const bool voicable = (full >= 0x30AB && full <= 0x30C8 && full != 0x30C3) ||
                              (full >= 0x30CF && full <= 0x30DB && (full - 0x30CF) % 3 == 0);
        const bool halfVoicable = full >= 0x30CF && full <= 0x30DB && (full - 0x30CF) % 3 == 0;
        if (mark == 0xFF9E && full == 0x30A6) {
            full = 0x30F4;
            ++i;
        } else if (mark == 0xFF9E && voicable) {
            full = static_cast<char16_t>(full + 1);
            ++i;
        } else if (mark == 0xFF9F && halfVoicable) {
            full = static_cast<char16_t>(full + 2);
            ++i;
        }
        out += full;
    }
    return out;
}

std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF);
        const char hi = static_cast<char>(c >> 8);
        if (bigEndian) {
            bytes += hi;
            bytes += lo;
        } else {
            bytes += lo;
            bytes += hi;
        }
    }
    return bytes;
}

}  // namespace

std::u16string scriptReadText(std::u16string path) {
    const auto file = projectFile(path, false);
    if (!file) return {};
    std::u16string text;
    if (readTextFile(*file, text) == TextEncoding::Undefined) return {};
    return text;
}

int scriptWriteText(Interpreter& vm) {
    vm.setReturnValue(OperandData::boolean(false));
    if (vm.getTop() != 3)
        throw interpreter::InterpreterException("The number of arguments is invalid.", "ScriptFile::WriteText", 0, 1);
    const std::u16string path = vm.getString(0);
    const std::u16string text = vm.getString(1);
    const std::u16string encoding = vm.getString(2);
    if (path.empty()) return 0;
    const auto file = projectFile(path, true);
    if (!file) invalidFileName();

    std::string bytes;
    std::optional<std::string> converted;
    // "Binary" writes no text: the file is created or emptied as for any encoding, and the
    // answer is false.
    const bool binary = encoding == u"Binary";
    if (binary) {
        // no text
    } else if (encoding == u"UTF-16") {
        bytes = "\xFF\xFE" + utf16Bytes(text, false);
    } else if (encoding == u"UTF-16BE") {
        bytes = "\xFE\xFF" + utf16Bytes(text, true);
    } else if (encoding == u"UTF-8" || encoding == u"UTF8") {
        bytes = toMultiByte(text);
    } else if (encoding == u"UTF-8N") {
        bytes = "\xEF\xBB\xBF" + toMultiByte(text);
    } else if (encoding == u"EUC-JP") {
        converted = platform::encodeCodePage(text, platform::CodePage::EucJp);
    } else if (encoding == u"ISO-2022-JP") {
        converted = platform::encodeCodePage(foldHalfWidthKatakana(text), platform::CodePage::Iso2022Jp);
    } else {
        // "Shift_JIS", "ANSI" and every other name: the program's code page, 932.
        converted = platform::encodeCodePage(text, platform::CodePage::ShiftJis);
    }
    if (converted) bytes = std::move(*converted);
    else if (!binary && bytes.empty() && !text.empty() && encoding != u"UTF-8" && encoding != u"UTF8") return 0;

    std::error_code error;
    std::filesystem::create_directories(file->parent_path(), error);
    if (platform::saveFileAtomically(*file, bytes)) return 0;
    platform::noteFilesChanged();
    vm.setReturnValue(OperandData::boolean(!binary));
    return 0;
}

// ---- IniFile ---------------------------------------------------------------------------------

namespace {

std::filesystem::path iniPath() {
    std::filesystem::path path = getScriptIniPath();
    return path.empty() ? std::filesystem::path(platform::getIniFilePath()) : path;
}

// A section or key that would change the file's structure is refused.
bool usableSection(const std::u16string& section) { return section.find_first_of(u"]\r\n") == std::u16string::npos; }
bool usableKey(const std::u16string& key) { return !key.empty() && key.find_first_of(u"=\r\n") == std::u16string::npos; }

}  // namespace

std::u16string scriptIniRead(std::u16string section, std::u16string key) {
    if (!usableSection(section) || !usableKey(key)) return {};
    std::u16string value = platform::getProfileString(section, key, u"__error__", iniPath());
    if (value.rfind(u"__error__", 0) == 0) return {};
    return value;
}

void scriptIniWrite(std::u16string section, std::u16string key, std::u16string value) {
    if (!usableSection(section) || !usableKey(key)) return;
    value = value.substr(0, value.find_first_of(u"\r\n"));
    platform::writeProfileString(section, key, value, iniPath());
}

void scriptIniEraseKey(std::u16string section, std::u16string key) {
    if (!usableSection(section) || !usableKey(key)) return;
    platform::deleteProfileKey(section, key, iniPath());
}

void scriptIniEraseSection(std::u16string section) {
    if (!usableSection(section)) return;
    platform::deleteProfileSection(section, iniPath());
}

// ---- WinAPI.ShellExecute ---------------------------------------------------------------------

int32_t scriptShellExecute(std::u16string file, std::u16string parameters) {
    if (!parameters.empty()) platform::warn("ShellExecute: parameters ignored: " + toMultiByte(parameters));
    const bool url = file.rfind(u"http://", 0) == 0 || file.rfind(u"https://", 0) == 0;
    if (url) return platform::notifier().openWithDesktop(toMultiByte(file)) ? 33 : 5;
    const auto path = projectFile(file, false);
    if (!path) return 5;
    std::error_code error;
    if (!std::filesystem::exists(*path, error)) return 2;
    return platform::notifier().openWithDesktop(path->string()) ? 33 : 5;
}
