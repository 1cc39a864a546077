// dkit toolkit field: scripted input through one offscreen TextField or TextArea, delivered as
// real Qt events, and what the field then holds.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>
#include <map>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/text_conversion.h"
#include "platform/code_page.h"
#include "platform/utf.h"
#include "toolkit/base_window.h"
#include "toolkit/beep.h"
#include "toolkit/handles.h"
#include "toolkit/text_area.h"
#include "toolkit/text_rules.h"
#include "toolkit_command.h"

namespace dkit {

namespace {

// Runs a scripted list of actions against one text field and prints what it ends up with. The
// whole command line, escapes included, is turned into pairs of verb and text before the
// application starts, so a bad word is reported without making a window. toolkitFieldCommand then
// builds a parent and a field, feeds the field through Qt events or direct calls, and gathers
// beeps from a hook and changes from the parent. The escape functions and typeKeys have external
// linkage and are declared in the shared header; the other helpers are local.
constexpr const char* kToolkitFieldName = "toolkit field";

// The field's parent: counts the EN_CHANGE notifications.
class FieldParent : public toolkit::BaseWindow {
public:
    // Registers the window class on construction, so it is in place before toolkitFieldCommand
    // calls createWindow.
    FieldParent() { registerWindowClass("DkitFieldParent", "", 0, toolkit::IDC_ARROW); }
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override {
        // For a control's notification the high word of wParam carries the code. The message is
        // only counted, not consumed: the base class still receives it.
        if (message == toolkit::WM_COMMAND && toolkit::hiWord(wParam) == toolkit::EN_CHANGE) ++changes;
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
    int changes = 0;
};

// A whole number, or nothing.
std::optional<int> intOf(const std::string& text) {
    int value = 0;
    if (!parseNumber(text, value)) return std::nullopt;
    return value;
}

// Accepts both letter cases, so 'b' and 'B' both give 11. The result is 0 to 15, or -1 for
// anything else, which callers must test before using it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// sendEvent delivers synchronously, so the events can live on the stack and the press is fully
// handled before the release is sent.
void click(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

std::optional<std::u16string> unescapeActionText(std::string_view text) {
    // Checked up front so the loop can work byte by byte: in valid UTF-8 a backslash byte is never
    // part of a longer character, so a run is never cut inside one.
    if (!platform::isValidUtf8(text)) return std::nullopt;
    std::string plain;
    std::u16string result;
    auto flush = [&] {
        result += toWide(plain);
        plain.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        // Moves on to the letter after the backslash; a backslash at the very end has none and is
        // refused.
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
        case 'r': plain += '\r'; break;
        case 'n': plain += '\n'; break;
        case 't': plain += '\t'; break;
        case '\\': plain += '\\'; break;
        case 'u': {
            if (i + 4 >= text.size()) return std::nullopt;
            int unit = 0;
            for (size_t k = 1; k <= 4; ++k) {
                const int digit = hexDigit(text[i + k]);
                if (digit < 0) return std::nullopt;
                unit = unit * 16 + digit;
            }
            // Earlier text must be written out first, or the unit would land ahead of it.
            flush();
            result += static_cast<char16_t>(unit);
            // Leaves i on the last digit; the loop's own increment steps past it.
            i += 4;
            break;
        }
        default: return std::nullopt;
        }
    }
    flush();
    return result;
}

std::string escapeActionText(std::u16string_view text) {
    std::string out;
    // The longest content is a backslash, u, four digits and the terminator, 7 bytes, since a
    // char16_t never needs more than four hex digits.
    char buffer[8];
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (c == u'\r') out += "\\r";
        else if (c == u'\n') out += "\\n";
        else if (c == u'\t') out += "\\t";
        else if (c == u'\\') out += "\\\\";
        else if (paired) {
            // Both halves are converted together, because one surrogate alone is not a character;
            // the increment then skips the second half.
            out += toMultiByte(text.substr(i, 2));
            ++i;
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += toMultiByte(text.substr(i, 1));
        }
    }
    return out;
}

void typeKeys(QWidget* widget, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // Each of \r and \n is an Enter of its own, so \r\n in an action presses Enter twice.
            click(widget, Qt::Key_Return, QStringLiteral("\r"));
        } else if (c == u'\t') {
            click(widget, Qt::Key_Tab, QStringLiteral("\t"));
        } else if (c >= 0x20 && c < 0x7F) {
            // Qt's codes for letter keys are the upper-case ASCII values, so 'a' (97) becomes 65,
            // Qt::Key_A. The event's text keeps the typed case, and no Shift modifier is sent for
            // capitals.
            const char16_t upper = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
            click(widget, static_cast<Qt::Key>(upper), QString(QChar(c)));
        } else {
            const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                              text[i + 1] <= 0xDFFF;
            const std::u16string_view unit = text.substr(i, pair ? 2 : 1);
            click(widget, Qt::Key_unknown, QString::fromUtf16(unit.data(), static_cast<qsizetype>(unit.size())));
            if (pair) ++i;
        }
    }
}

int toolkitFieldCommand(const std::vector<std::string>& args) {
    bool multiLine = false, fileNameSafe = false, xmlSafe = false, readOnly = false;
    // Empty means the option was not given; the matching setter is then not called and the field
    // keeps its own default.
    std::optional<int> maxLength, maxLines;
    std::map<int, int> keyMap;
    std::vector<std::pair<std::string, std::u16string>> actions;
    OptionReader reader;
    reader.flag("--multi-line", multiLine)
        .flag("--file-name-safe", fileNameSafe)
        .flag("--xml-safe", xmlSafe)
        .flag("--read-only", readOnly)
        .number("--max-length", maxLength)
        .number("--max-lines", maxLines)
        .value("--key-map", [&keyMap](const std::string& pair) {
            const size_t equals = pair.find('=');
            if (equals == std::string::npos) return false;
            const auto from = intOf(pair.substr(0, equals));
            const auto to = intOf(pair.substr(equals + 1));
            if (!from || !to) return false;
            // A later --key-map with the same FROM replaces the earlier one.
            keyMap[*from] = *to;
            return true;
        });
    std::vector<std::string> words;
    if (!reader.read(args, words)) return usageError(kToolkitFieldName);
    for (const std::string& a : words) {
        if (a == "select-all") {
            actions.emplace_back(a, std::u16string());
        } else {
            // Splits at the first colon only, so set:a:b carries the text "a:b", and set: alone
            // carries an empty text.
            const size_t colon = a.find(':');
            const std::string verb = a.substr(0, colon == std::string::npos ? a.size() : colon);
            if (colon == std::string::npos || (verb != "set" && verb != "type" && verb != "paste" && verb != "commit")) {
                return usageError(kToolkitFieldName);
            }
            const std::optional<std::u16string> text = unescapeActionText(std::string_view(a).substr(colon + 1));
            if (!text) {
                std::fprintf(stderr, "dkit: bad text in %s (escapes: \\r \\n \\t \\\\ \\uXXXX)\n", a.c_str());
                return usageError(kToolkitFieldName);
            }
            actions.emplace_back(verb, *text);
        }
    }
    if (actions.empty()) return usageError(kToolkitFieldName);

    const auto application = startToolkitApplication();
    int beeps = 0;
    toolkit::setBeepHook([&beeps] { ++beeps; });
    FieldParent parent;
    if (!parent.createWindow()) return fail("the field's window could not be made");
    // Both kinds are held through a TextArea pointer, so the setup and the actions below are the
    // same for either.
    std::unique_ptr<toolkit::TextArea> field =
        multiLine ? std::make_unique<toolkit::TextArea>() : std::make_unique<toolkit::TextField>();
    if (fileNameSafe) field->setFileNameSafe();
    if (xmlSafe) field->setXmlSafe();
    if (maxLength) field->setMaxLength(*maxLength);
    if (maxLines) field->setMaxLines(*maxLines);
    field->setReadOnly(readOnly);
    for (const auto& [from, to] : keyMap) field->setKeyTranslation(from, to);
    if (!field->createPane(parent.getHWND(), 0, 0, 300, multiLine ? 100 : 24)) {
        return fail("the field could not be made");
    }
    QWidget* window = parent.getHWND();
    window->resize(320, 120);
    window->show();
    window->activateWindow();
    QWidget* edit = field->getHWND();
    edit->setFocus();
    QCoreApplication::processEvents();
    // Drops notifications that arrived while the windows were made and shown, so the printed count
    // covers the actions alone.
    parent.changes = 0;

    for (const auto& [verb, text] : actions) {
        if (verb == "set") {
            field->setText(toMultiByte(text));
        } else if (verb == "type") {
            typeKeys(edit, text);
        } else if (verb == "paste") {
            QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
            click(edit, Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier);
            // The V release sent by click still carries the Ctrl modifier, so Control itself is
            // released last to complete the chord.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
            QApplication::sendEvent(edit, &release);
        } else if (verb == "commit") {
            // The text arrives as a single event with no key presses, unlike type, which sends a
            // press and a release per character.
            QInputMethodEvent event;
            event.setCommitString(QString::fromStdU16String(text));
            QApplication::sendEvent(edit, &event);
        } else {
            // Only select-all can get here, as the parsing above admits no other verb.
            field->selectAll();
        }
        // Handles queued events now, so their effects belong to this action and are counted before
        // the next one or the final print.
        QCoreApplication::processEvents();
    }
    const std::u16string shown = field->getWideText();
    std::printf("%s\nbytes %d lines %d beeps %d changes %d\n", escapeActionText(shown).c_str(),
                field->getTextLength(), field->getLineCount(), beeps, parent.changes);
    toolkit::setBeepHook({});
    // The field goes before the parent that holds its window, and the application, declared
    // earlier than both, outlives them.
    field.reset();
    parent.destroy();
    return 0;
}

}  // namespace dkit
