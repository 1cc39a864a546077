/*
 * Reads message markup one character at a time into an element tree under a "message" root. feed
 * picks the handler by state; an opening "<", "[" or backslash is kept in openCharacter, not in
 * buffer, and decides how the characters after it are read. Whoever gives up on a tag must
 * therefore put the opening characters back, so that the text shows as written.
 */
#include "game/windows/message_parser.h"

#include "foundation/string_table.h"

namespace game {

bool MessageParser::parse(std::u16string_view text) { return runParse(text); }

void MessageParser::begin() {
    root = createElement(u"message");
    current = root.get();
    state = State::Text;
    openCharacter = 0;
}

bool MessageParser::finish() {
    // Text left unfinished at the end shows as written.
    if (state == State::TagStart && openCharacter == u'\\') {
        // The buffer lacks the opening character, so it is put back here: a text ending in "<b"
        // has "b" in the buffer and gives the text "<b".
        buffer.insert(0, u"\\");
    } else if (state == State::TagStart && openCharacter == u'[') {
        buffer.insert(0, u"[");
    } else if ((state == State::TagStart || state == State::TagName) && openCharacter == u'<') {
        buffer.insert(0, kind == kEndTag ? u"</" : u"<");
    }
    flushText();
    return true;
}

void MessageParser::flushText() {
    // Adjacent marks and tags leave nothing between them, and no empty text node is made for that.
    if (buffer.empty()) return;
    addTextNode(buffer);
    buffer.clear();
}

// Builds the mark as an empty tag, so "\^" becomes a hat element, which MessagePage turns into a
// run like other tags.
void MessageParser::addMark(const char16_t* name) {
    tagName = name;
    kind = kEmptyTag;
    completeTag();
    state = State::Text;
}

void MessageParser::feedAll(std::u16string_view text) {
    const size_t n = text.size();
    for (position = 0; position < n; ++position) {
        // A run of plain text at once.
        if (state == State::Text && !takeRun(text, [this](char16_t c) { return isTagOpen(c); })) break;
        MessageParser::feed(text[position]);  // not virtual: lets the compiler inline it
    }
}

void MessageParser::feed(char16_t c) {
    switch (state) {
    case State::Text:
        if (isTagOpen(c)) {
            openCharacter = c;
            // The text before the tag must enter the tree first to keep its order. This also
            // leaves buffer free for the name or variable that follows.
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
    case State::RawScript:
        feedRawScript(c);
        return;
    default:
        feedTagStates(c);
        return;
    }
}

// With "a" in the buffer and "+" as c, the buffer becomes "<a+". Back in the Text state, the
// following characters join it.
void MessageParser::notATag(char16_t c) {
    // Not a tag after all: everything read since the "<" is text.
    std::u16string written = kind == kEndTag ? u"</" : u"<";
    written += buffer;
    written.push_back(c);
    buffer = std::move(written);
    state = State::Text;
}

void MessageParser::questionMarkInAttributes() { fail(u"? is an invalid character.", __LINE__); }

void MessageParser::feedTagStart(char16_t c) {
    if (openCharacter == u'\\') {
        switch (c) {
        case u'!': return addMark(u"exclamation");
        case u'.': return addMark(u"dot");
        case u'^': return addMark(u"hat");
        case u'n': addTextNode(u"\n"); break;
        // MessageWindow centres a line that begins with a tab.
        case u't': addTextNode(u"\t"); break;
        // The markup's own characters stand for themselves.
        case u'\\': case u'<': case u'>': case u'[': case u']': buffer.push_back(c); break;
        // Any other backslash shows as written ("C:\path").
        default:
            buffer.push_back(u'\\');
            buffer.push_back(c);
            break;
        }
        state = State::Text;
    } else if (openCharacter == u'[') {
        if (isTagClose(c)) {
            // The brackets are part of the key looked up: "[name]", not "name".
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
        // The slash is not stored; kind remembers it for finish and notATag.
        kind = kEndTag;
        state = State::TagName;
    } else {
        // Neither a name nor a slash follows, so "a < b" keeps its "<" as text.
        buffer.push_back(u'<');
        buffer.push_back(c);
        state = State::Text;
    }
}

}  // namespace game
