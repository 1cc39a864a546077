// Copy, cut, paste and clear through the system clipboard (text/plain), with the paste's
// line-end normalisation and string-literal escaping.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "editor/text/text_editor.h"
#include "toolkit/beep.h"

namespace editor {

namespace {

// The longest text the model holds.
constexpr size_t kMaxLength = 0x7FFFFFFEu;

}  // namespace

// Returns 1 only for an empty selection, and that result keeps cut() from clearing anything.
int TextEditor::copy() {
    const text::TextRange r = getSelectionRange();
    if (r.start == r.end) return 1;
    if (QGuiApplication::instance()) {
        QGuiApplication::clipboard()->setText(QString::fromStdU16String(getSelectedText()));
    }
    return 0;
}

int TextEditor::cut() {
    if (isReadOnly()) return 0;
    const int result = copy();
    if (result == 0) clear();
    return result;
}

int TextEditor::clear() {
    if (!isReadOnly()) replaceSelection(u"", true);
    return 0;
}

void TextEditor::insertAt(std::u16string_view insertion, int position) {
    select(position, position);
    replaceSelection(insertion, true);
}

// Acts only when the document ends its lines with CR LF; otherwise the input comes back unchanged.
// A lone LF gains a CR, while an existing CR LF pair stays as it is: "a\nb\r\nc" becomes
// "a\r\nb\r\nc".
std::u16string TextEditor::normalizeLineEnds(std::u16string input) const {
    if (lineEndString() != u"\r\n") return input;
    std::u16string out;
    out.reserve(input.size() + input.size() / 8);
    for (size_t i = 0; i < input.size(); ++i) {
        if (input[i] == u'\n' && (i == 0 || input[i - 1] != u'\r')) out += u'\r';
        out += input[i];
    }
    return out;
}

int TextEditor::paste() {
    if (isReadOnly() || !QGuiApplication::instance()) return 0;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return 0;
    pasteText(data->text().toStdU16String());
    return 0;
}

void TextEditor::pasteText(std::u16string input) {
    if (isReadOnly()) return;
    // Other parts of the programs cut texts at NUL: the editor never takes one in.
    std::erase(input, u'\0');
    filterSingleLineText(input);
    input = normalizeLineEnds(std::move(input));
    if (input.empty()) return;
    // The listener hears of a paste only if filtering left some text, and before the selection is
    // read, so a selection it changes is the one used below.
    if (editorListener) editorListener->onPaste(this, input);
    const text::TextRange r = getSelectionRange();
    const std::u16string& all = getDocumentText();
    // Escaping applies only when the selection lies directly between two double quotes: in "ab"
    // with its quotes, the range 1 to 3 has them at 0 and 3. The two bounds tests keep both
    // lookups inside the text.
    if (escapeOnPaste && r.start > 0 && r.end < static_cast<int>(all.size()) &&
        all[static_cast<size_t>(r.start) - 1] == u'"' && all[static_cast<size_t>(r.end)] == u'"') {
        const std::u16string lineEnd = lineEndString();
        // Quotes are escaped before line ends, because literalBreak can bring in quotes of its own
        // that must stay bare. Unless the syntax kind is 2, each break closes the literal and
        // reopens it on the next line.
        input = text::replaceAllIn(input, u"\"", u"\\\"");
        const std::u16string literalBreak = getSyntaxKind() == 2 ? u"\\n" : u"\\n\"" + lineEnd + u"\"";
        input = text::replaceAllIn(input, lineEnd, literalBreak);
    }
    // The selection is about to be replaced, so its length comes off first: 10 characters with 3
    // selected and 5 pasted make 12. The input is counted after escaping, which can lengthen it.
    if (all.size() - static_cast<size_t>(r.end - r.start) + input.size() > kMaxLength) {
        toolkit::beep();
        return;
    }
    replaceSelection(input, true);
}

bool TextEditor::canPaste(toolkit::CLIPFORMAT format) const { return format != 0 && findFormat(format); }

}  // namespace editor
