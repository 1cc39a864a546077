#include "game/windows/novel_script_parser.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

constexpr std::u16string_view kScriptEnd = u"</script>";
constexpr std::u16string_view kCDataOpen = u"[CDATA[";
constexpr std::array<std::u16string_view, 3> kDeclarations = {u"--", u"[CDATA[", u"DOCTYPE"};

bool hasVisibleCharacter(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0x20; });
}

}  // namespace

bool NovelScriptParser::parse(std::u16string_view text) { return runParse(text); }

void NovelScriptParser::begin() {
    root.reset();
    current = nullptr;
    state = State::Text;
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
        if (state == State::Text && entity.empty()) {
            // A run of plain text at once.
            size_t end = position;
            while (end < n && text[end] != u'<' && text[end] != u'&') ++end;
            buffer.append(text.data() + position, end - position);
            position = end;
            if (position == n) break;
        } else if (state == State::Comment) {
            const size_t dash = text.find(u'-', position);
            if (dash == std::u16string_view::npos) break;
            position = dash;
        } else if (state == State::TagName || state == State::AttributeName) {
            size_t end = position;
            while (end < n && isNameChar(text[end])) ++end;
            buffer.append(text.data() + position, end - position);
            position = end;
            if (position == n) break;
        } else if (state == State::Value && entity.empty()) {
            size_t end = position;
            while (end < n && text[end] != quote && text[end] != u'\\' && text[end] != u'&') ++end;
            buffer.append(text.data() + position, end - position);
            position = end;
            if (position == n) break;
        }
        NovelScriptParser::feed(text[position]);  // not virtual: lets the compiler inline it
    }
}

void NovelScriptParser::feed(char16_t c) {
    switch (state) {
    case State::Text:
        if (isTagOpen(c)) {
            flushEntity();
            flushText();
            attributes.clear();
            state = State::TagStart;
        } else {
            putEntityChar(c);
        }
        return;
    case State::TagStart:
    case State::TagName:
    case State::TagClose:
        feedTag(c);
        return;
    case State::Attributes:
    case State::AttributeName:
    case State::ValueStart:
        feedAttributes(c);
        return;
    case State::Value:
    case State::ValueEscape:
        feedValue(c);
        return;
    case State::RawScript:
        buffer.push_back(c);
        if (std::u16string_view(buffer).ends_with(kScriptEnd)) {
            buffer.resize(buffer.size() - kScriptEnd.size());
            flushText();
            kind = kEndTag;
            closeElement(tagName);
            state = State::Text;
        }
        return;
    default:
        feedDeclaration(c);
        return;
    }
}

void NovelScriptParser::feedTag(char16_t c) {
    if (state == State::TagStart) {
        if (isNameStart(c)) {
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
    } else if (state == State::TagName) {
        if (isNameChar(c)) {
            buffer.push_back(c);
        } else if (isTagClose(c)) {
            tagName.assign(buffer);
            buffer.clear();
            completeTag();
            state = kind == kStartTag && tagName == u"script" ? State::RawScript : State::Text;
        } else if (c == u'/') {
            if (kind != kStartTag) fail(u"", __LINE__);
            tagName.assign(buffer);
            buffer.clear();
            kind = kEmptyTag;
            state = State::TagClose;
        } else if (isWhitespace(c)) {
            tagName.assign(buffer);
            buffer.clear();
            state = State::Attributes;
        } else {
            fail(u"", __LINE__);
        }
    } else {
        if (!isTagClose(c)) fail(u"", __LINE__);
        completeTag();
        state = State::Text;
    }
}

void NovelScriptParser::feedAttributes(char16_t c) {
    if (state == State::Attributes) {
        if (isNameStart(c)) {
            buffer.push_back(c);
            state = State::AttributeName;
        } else if (isTagClose(c)) {
            completeTag();
            state = State::Text;
        } else if (c == u'?') {
            if (kind != kProcessingInstruction) fail(u"? is an invalid character.", __LINE__);
            state = State::TagClose;
        } else if (c == u'/') {
            if (kind != kStartTag) fail(u"/ is an invalid character.", __LINE__);
            kind = kEmptyTag;
            state = State::TagClose;
        } else if (!isWhitespace(c)) {
            fail(std::u16string(1, c) + u" is an invalid character.", __LINE__);
        }
    } else if (state == State::AttributeName) {
        if (isNameChar(c)) {
            buffer.push_back(c);
        } else if (c == u'=') {
            attributeName.assign(buffer);
            buffer.clear();
            state = State::ValueStart;
        } else {
            fail(u"", __LINE__);
        }
    } else {
        if (c != u'\'' && c != u'"') fail(u"", __LINE__);
        quote = c;
        state = State::Value;
    }
}

void NovelScriptParser::feedValue(char16_t c) {
    switch (feedQuotedValue(c, state == State::ValueEscape)) {
    case ValueStep::Value: state = State::Value; break;
    case ValueStep::Escape: state = State::ValueEscape; break;
    case ValueStep::Ended: state = State::Attributes; break;
    }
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
