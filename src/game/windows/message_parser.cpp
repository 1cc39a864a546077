#include "game/windows/message_parser.h"

#include "foundation/string_table.h"

namespace game {

namespace {

constexpr std::u16string_view kScriptEnd = u"</script>";

}  // namespace

bool MessageParser::parse(std::u16string_view text) { return runParse(text); }

void MessageParser::begin() {
    root = createElement(u"message");
    current = root.get();
    state = State::Text;
    openCharacter = 0;
}

bool MessageParser::finish() {
    // Text left unfinished at the end shows as written.
    if (state == State::TagStart && openCharacter == u'[') {
        buffer.insert(0, u"[");
    } else if ((state == State::TagStart || state == State::TagName) && openCharacter == u'<') {
        buffer.insert(0, kind == kEndTag ? u"</" : u"<");
    }
    flushText();
    return true;
}

void MessageParser::flushText() {
    if (buffer.empty()) return;
    addTextNode(buffer);
    buffer.clear();
}

void MessageParser::addMark(const char16_t* name) {
    tagName = name;
    kind = kEmptyTag;
    completeTag();
    state = State::Text;
}

void MessageParser::feedAll(std::u16string_view text) {
    const size_t n = text.size();
    for (position = 0; position < n; ++position) {
        if (state == State::Text) {
            // A run of plain text at once.
            size_t end = position;
            while (end < n && !isTagOpen(text[end])) ++end;
            buffer.append(text.data() + position, end - position);
            position = end;
            if (position == n) break;
        }
        MessageParser::feed(text[position]);  // not virtual: lets the compiler inline it
    }
}

void MessageParser::feed(char16_t c) {
    switch (state) {
    case State::Text:
        if (isTagOpen(c)) {
            openCharacter = c;
            flushText();
            tagName.clear();
            attributes.clear();
            kind = 0;
            state = State::TagStart;
        } else {
            buffer.push_back(c);
        }
        return;
    case State::TagStart:
        feedTagStart(c);
        return;
    case State::TagName:
        feedTagName(c);
        return;
    case State::TagClose:
        if (!isTagClose(c)) fail(u"", __LINE__);
        completeTag();
        state = State::Text;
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
        if (buffer.size() > kScriptEnd.size() && std::u16string_view(buffer).ends_with(kScriptEnd)) {
            buffer.resize(buffer.size() - kScriptEnd.size());
            flushText();
            kind = kEndTag;
            closeElement(tagName);
            state = State::Text;
        }
        return;
    }
}

void MessageParser::feedTagStart(char16_t c) {
    if (openCharacter == u'\\') {
        switch (c) {
        case u'!': return addMark(u"exclamation");
        case u'.': return addMark(u"dot");
        case u'^': return addMark(u"hat");
        case u'n': addTextNode(u"\n"); break;
        case u't': addTextNode(u"\t"); break;
        default: buffer.push_back(c); break;
        }
        state = State::Text;
    } else if (openCharacter == u'[') {
        if (isTagClose(c)) {
            addTextNode(StringTable::getInstance().get(u"[" + buffer + u"]"));
            buffer.clear();
            state = State::Text;
        } else {
            buffer.push_back(c);
        }
    } else if (isNameStart(c)) {
        buffer.push_back(c);
        kind = kStartTag;
        state = State::TagName;
    } else if (c == u'/') {
        kind = kEndTag;
        state = State::TagName;
    } else {
        buffer.push_back(u'<');
        buffer.push_back(c);
        state = State::Text;
    }
}

void MessageParser::feedTagName(char16_t c) {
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
        // Not a tag after all: everything read since the "<" is text.
        std::u16string written = kind == kEndTag ? u"</" : u"<";
        written += buffer;
        written.push_back(c);
        buffer = std::move(written);
        state = State::Text;
    }
}

void MessageParser::feedAttributes(char16_t c) {
    if (state == State::Attributes) {
        if (isNameStart(c)) {
            buffer.push_back(c);
            state = State::AttributeName;
        } else if (isTagClose(c)) {
            completeTag();
            state = State::Text;
        } else if (c == u'?') {
            fail(u"? is an invalid character.", __LINE__);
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
        } else if (isWhitespace(c)) {
            setAttributeValue(buffer, u"1");
            buffer.clear();
            state = State::Attributes;
        } else {
            fail(u"", __LINE__);
        }
    } else {
        if (c != u'\'' && c != u'"') fail(u"", __LINE__);
        quote = c;
        state = State::Value;
    }
}

void MessageParser::feedValue(char16_t c) {
    switch (feedQuotedValue(c, state == State::ValueEscape)) {
    case ValueStep::Value: state = State::Value; break;
    case ValueStep::Escape: state = State::ValueEscape; break;
    case ValueStep::Ended: state = State::Attributes; break;
    }
}


}  // namespace game
