/*
 * Reads a novel script one character at a time: state names the construct being read and buffer
 * collects its characters. feed hands tags and raw script bodies to handlers this class takes from
 * BaseParser, and deals here with text, tag openings, comments, CDATA and DOCTYPE. feedAll is the
 * fast path over the same states; it takes whole runs and feeds singly the characters that may
 * change the state. Text, comments, CDATA and DOCTYPE empty the buffer when they end, because the
 * next construct appends to it.
 */
#include "game/windows/novel_script_parser.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

constexpr std::u16string_view kCDataOpen = u"[CDATA[";
constexpr std::array<std::u16string_view, 3> kDeclarations = {u"--", u"[CDATA[", u"DOCTYPE"};

// Controls and the plain space are invisible here, but wider blanks such as U+3000 count as
// visible, so a text made of them does become a node.
bool hasVisibleCharacter(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0x20; });
}

}  // namespace

bool NovelScriptParser::parse(std::u16string_view text) { return runParse(text); }

bool NovelScriptParser::finish() {
    // Any state but Text counts as unfinished, so an unclosed comment, CDATA section or DOCTYPE is
    // reported here too.
    if (state != State::Text) fail(u"The text ends inside a tag: a quotation mark or a \">\" is missing.", __LINE__);
    return root != nullptr;
}

void NovelScriptParser::begin() {
    root.reset();
    current = nullptr;
}

void NovelScriptParser::flushText() {
    if (hasVisibleCharacter(buffer)) addTextNode(buffer);
    buffer.clear();
}

void NovelScriptParser::flushEntity() {
    buffer += entity;
    entity.clear();
}


void NovelScriptParser::feedAll(std::u16string_view text) {
    const size_t n = text.size();
    for (position = 0; position < n; ++position) {
        // Runs of plain text, names and values at once.
        if (state == State::Text && entity.empty()) {
            if (!takeRun(text, [](char16_t c) { return c == u'<' || c == u'&'; })) break;
        } else if (state == State::Comment) {
            // In the Comment state a dash is the one character that matters, so the search can
            // jump straight to it.
            const size_t dash = text.find(u'-', position);
            if (dash == std::u16string_view::npos) {
                position = n;  // the comment runs to the end: the report points there
                break;
            }
            position = dash;
        } else if (state == State::TagName || state == State::AttributeName) {
            if (!takeRun(text, [](char16_t c) { return !isNameChar(c); })) break;
        } else if (state == State::Value && entity.empty()) {
            if (!takeRun(text, [this](char16_t c) { return c == quote || c == u'\\' || c == u'&'; })) break;
        }
        NovelScriptParser::feed(text[position]);  // not virtual: lets the compiler inline it
    }
}

void NovelScriptParser::feed(char16_t c) {
    switch (state) {
    case State::Text:
        if (isTagOpen(c)) {
            // The open reference must join the buffer before flushText empties it; the other way
            // round it would turn up in front of the next tag's name.
            flushEntity();
            flushText();
            attributes.clear();
            state = State::TagStart;
        } else {
            putEntityChar(c);
        }
        return;
    case State::TagStart:
        feedTagStart(c);
        return;
    case State::RawScript:
        feedRawScript(c);
        return;
    case State::TagName:
    case State::TagClose:
    case State::Attributes:
    case State::AttributeName:
    case State::ValueStart:
    case State::Value:
    case State::ValueEscape:
        feedTagStates(c);
        return;
    default:
        feedDeclaration(c);
        return;
    }
}

void NovelScriptParser::feedTagStart(char16_t c) {
    if (isNameStart(c)) {
        // The first letter belongs to the name and is kept. The marks /, ? and ! below are not, so
        // the buffer then starts with the name or the declaration word itself.
        buffer.push_back(c);
        kind = kStartTag;
        state = State::TagName;
    } else if (c == u'/') {
        kind = kEndTag;
        state = State::TagName;
    } else if (c == u'?') {
        kind = kProcessingInstruction;
        state = State::TagName;
    } else if (c == u'!') {
        kind = kDeclaration;
        state = State::Declaration;
    } else {
        fail(u"", __LINE__);
    }
}

void NovelScriptParser::notATag(char16_t) { fail(u"", __LINE__); }

void NovelScriptParser::questionMarkInAttributes() {
    if (kind != kProcessingInstruction) fail(u"? is an invalid character.", __LINE__);
    state = State::TagClose;
}

void NovelScriptParser::feedDeclaration(char16_t c) {
    switch (state) {
    case State::Declaration: {
        buffer.push_back(c);
        if (buffer == u"--") {
            state = State::Comment;
        } else if (buffer == kCDataOpen) {
            state = State::CData;
        } else if (buffer == u"DOCTYPE") {
            // The buffer is compared after every character: "DOCT" is still a prefix of a known
            // opening and waits for more, while "DOCTI" fits none and fails at once. Case matters.
            state = State::Doctype;
        } else if (std::none_of(kDeclarations.begin(), kDeclarations.end(),
                                [&](std::u16string_view d) { return d.starts_with(buffer); })) {
            fail(u"<! must begin a comment, a CDATA section or a DOCTYPE.", __LINE__);
        }
        return;
    }
    case State::Comment:
        if (c == u'-') state = State::CommentDash;
        return;
    case State::CommentDash:
        state = c == u'-' ? State::CommentDashes : State::Comment;
        return;
    case State::CommentDashes:
        // Further dashes stay in this state, so "--->" closes the comment as well; any other
        // character returns to Comment.
        if (c == u'>') {
            buffer.clear();
            state = State::Text;
        } else if (c != u'-') {
            state = State::Comment;
        }
        return;
    case State::CData:
        buffer.push_back(c);
        if (c == u']') state = State::CDataBracket;
        return;
    case State::CDataBracket:
        buffer.push_back(c);
        state = c == u']' ? State::CDataBrackets : State::CData;
        return;
    case State::CDataBrackets:
        if (c == u'>') {
            // The buffer is "[CDATA[" + content + "]]".
            const std::u16string content = buffer.substr(kCDataOpen.size(), buffer.size() - kCDataOpen.size() - 2);
            if (!content.empty()) addCDataNode(content);
            buffer.clear();
            state = State::Text;
        } else {
            buffer.push_back(c);
            state = c == u']' ? State::CDataBrackets : State::CData;
        }
        return;
    case State::Doctype:
        if (c == u'>') {
            buffer.clear();
            state = State::Text;
        }
        return;
    default:
        return;
    }
}

}  // namespace game
