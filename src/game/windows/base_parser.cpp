/*
 * Builds a tree of Elements from tag text with a character-driven state machine. runParse clears
 * the working fields, then drives begin, feedAll and finish, which derived parsers supply or
 * override. The state steps gather names and values in buffer and pairs in attributes, until
 * completeTag opens or closes an element and moves current through the tree. Syntax errors travel
 * as ParserException up to runParse, which alone decides between restoring with a message and
 * throwing on.
 */
#include "game/windows/base_parser.h"

#include <algorithm>

#include "foundation/message_box.h"
#include "foundation/xml_parser.h"

namespace game {

namespace {

// The XML reader's error past its nesting limit (kXmlMaxOpenElements).
constexpr std::u16string_view kTooDeepMessage = u"Elements are nested too deeply.";

}  // namespace

BaseParser::~BaseParser() = default;

std::unique_ptr<Element> BaseParser::createElement(const std::u16string& name) { return std::make_unique<Element>(name); }

std::u16string BaseParser::resolveEntity(std::u16string_view name) { return XMLParser::lookupEntity(name); }

// Kind 2 is not the kind 4 that runParse throws on, so a failure raised here ends as a shown
// report and a false result. The check number is the caller's source line.
void BaseParser::fail(std::u16string message, int check) { throw ParserException(std::move(message), check, 2); }

bool BaseParser::runParse(std::u16string_view text) {
    // Moving the owning pointer leaves the elements where they are, so the raw pointers in the old
    // index stay valid and both can be put back together.
    std::unique_ptr<Element> oldRoot = std::move(root);
    ElementIndex oldIndex = std::move(elementsByName);
    elementsByName.clear();
    // This pointer leads into the map just emptied. lastIndexName keeps its old text, so the null
    // is what forces openElement to look the list up again.
    lastIndexList = nullptr;
    current = nullptr;
    lastNode = nullptr;
    kind = 0;
    openElements.clear();
    buffer.clear();
    entity.clear();
    attributes.clear();
    tagName.clear();
    state = State::Text;
    begin();
    position = 0;
    bool kept = false;
    try {
        feedAll(text);
        kept = finish();
    } catch (const ParserException& error) {
        // The report is composed first, while position still marks the character that failed.
        std::u16string report = composeParserReport(u"", text, position, error.getMessage());
        root = std::move(oldRoot);
        elementsByName = std::move(oldIndex);
        lastIndexList = nullptr;
        current = nullptr;
        // The old tree is already back at this point, so a caller that catches the exception finds
        // the parser as it was before the call.
        if (error.getKind() == 4) throw ParserException(std::move(report), error.getCheck(), 4);
        showMessage(std::u16string_view(report));
        return false;
    }
    if (!kept) {
        root = std::move(oldRoot);
        elementsByName = std::move(oldIndex);
        lastIndexList = nullptr;
        current = nullptr;
    }
    return kept;
}

void BaseParser::setAttributeValue(std::u16string name, std::u16string value) {
    // Repeated names are settled when the element is made (sorted, the last value kept), so a
    // tag with many attributes is read in n log n, not n squared.
    attributes.push_back(XmlAttribute{std::move(name), std::move(value)});
}

void BaseParser::feedAll(std::u16string_view text) {
    for (position = 0; position < text.size(); ++position) feed(text[position]);
}

void BaseParser::openElement() {
    // The XML reader's limit, so every walk over the tree may recurse.
    if (openElements.size() >= kXmlMaxOpenElements) fail(std::u16string(kTooDeepMessage), __LINE__);
    std::unique_ptr<Element> element = createElement(tagName);
    if (attributes.size() > 1) {
        // The sort must be stable, since the pass below takes the later of two equal names as the
        // one written last. With b=1 a=2 b=3 the sort gives a=2 b=1 b=3, then b=3 overwrites b=1
        // and the erase leaves a=2 b=3.
        std::stable_sort(attributes.begin(), attributes.end(),
                         [](const XmlAttribute& a, const XmlAttribute& b) { return a.name < b.name; });
        // Of a repeated name the value written last stays.
        auto kept = attributes.begin();
        for (auto it = attributes.begin() + 1; it != attributes.end(); ++it) {
            if (it->name.view() == kept->name.view()) *kept = std::move(*it);
            else if (++kept != it) *kept = std::move(*it);
        }
        attributes.erase(kept + 1, attributes.end());
    }
    element->setAttributes(std::move(attributes));
    // Emptied explicitly, because the next tag collects into the same vector and a moved-from
    // vector has no guaranteed content.
    attributes.clear();
    // Taken before ownership passes to the parent or to root, as the unique_ptr is null
    // afterwards.
    Element* raw = element.get();
    if (current)
        current->appendChild(std::move(element));
    else
        root = std::move(element);
    lastNode = raw;
    openElements.push_back(raw);
    // Tags repeat: the list of the previous name is kept at hand (map nodes do not move).
    if (!lastIndexList || lastIndexName != tagName) {
        lastIndexList = &elementsByName[tagName];
        lastIndexName = tagName;
    }
    lastIndexList->push_back(raw);
    current = raw;
}

void BaseParser::closeElement(const std::u16string& name) {
    if (!current) throw ParserException(std::u16string(kXmlNoElementMessage), __LINE__, 0);
    // Elements must close in the reverse order of opening: an end tag has to name the innermost
    // open element, so <a><b></a> fails while current is b.
    if (current->name16() != name)
        throw ParserException(std::u16string(kXmlTagMismatchMessage) + name + u" -> " + std::u16string(current->name16()), __LINE__, 0);
    current->setShortEmptyTag(kind == kEmptyTag);
    // current stays on the top element after that has closed, so this list can be empty here, and
    // pop_back on an empty vector is undefined.
    if (!openElements.empty()) openElements.pop_back();
    if (current->getParent()) current = current->getParent();
}

void BaseParser::completeTag() {
    if (kind == kStartTag) {
        openElement();
    } else if (kind == kEndTag) {
        closeElement(tagName);
    } else if (kind == kEmptyTag) {
        // kind stays kEmptyTag across both calls, which is how closeElement knows to mark the
        // element as a short empty tag.
        openElement();
        closeElement(tagName);
    }
}

void BaseParser::addTextNode(std::u16string_view value) {
    // Text met before there is a current element has no parent to go to and is dropped.
    if (!current) return;
    std::unique_ptr<Element> node = createElement(u"");
    node->setText(value);
    lastNode = current->appendChild(std::move(node));
}

void BaseParser::putEntityChar(char16_t c) {
    // entity doubles as the flag for an open reference. For "a&amp;b" the a goes to buffer, "&amp"
    // collects in entity, the semicolon adds the resolved "&", and b follows as plain text. A
    // second & inside an open reference is just collected with the rest.
    if (entity.empty()) {
        if (c == u'&')
            entity = u"&";
        else
            buffer.push_back(c);
        return;
    }
    if (c == u';' || isWhitespace(c)) {
        const std::u16string resolved = resolveEntity(std::u16string_view(entity).substr(1));
        if (!resolved.empty()) {
            buffer += resolved;
        } else {
            buffer += entity;
            buffer.push_back(c);
        }
        entity.clear();
    } else {
        entity.push_back(c);
    }
}

BaseParser::ValueStep BaseParser::feedQuotedValue(char16_t c, bool escaped) {
    if (escaped) {
        // The backslash disappears only before the active quote. In a double-quoted value \"
        // yields a quote, while \n keeps both characters, and so does a doubled backslash, after
        // which the next quote ends the value.
        if (c != quote) putEntityChar(u'\\');
        putEntityChar(c);
        return ValueStep::Value;
    }
    if (c == u'\\') return ValueStep::Escape;
    if (c != quote) {
        putEntityChar(c);
        return ValueStep::Value;
    }
    buffer += entity;
    entity.clear();
    setAttributeValue(attributeName, std::move(buffer));
    buffer.clear();
    return ValueStep::Ended;
}

void BaseParser::feedTagStates(char16_t c) {
    switch (state) {
    case State::TagName:
        if (isNameChar(c)) {
            buffer.push_back(c);
        } else if (isTagClose(c)) {
            tagName.assign(buffer);
            buffer.clear();
            completeTag();
            // A script start tag closed right after its name switches to raw reading, so a < in
            // the script body opens no tag.
            state = kind == kStartTag && tagName == u"script" ? State::RawScript : State::Text;
        } else if (c == u'/') {
            // Only a start tag may turn into an empty one; </a/> fails here.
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
            notATag(c);
        }
        return;
    case State::TagClose:
        if (!isTagClose(c)) fail(u"", __LINE__);
        completeTag();
        state = State::Text;
        return;
    case State::Attributes:
        if (isNameStart(c)) {
            buffer.push_back(c);
            state = State::AttributeName;
        } else if (isTagClose(c)) {
            completeTag();
            state = State::Text;
        } else if (c == u'?') {
            questionMarkInAttributes();
        } else if (c == u'/') {
            if (kind != kStartTag) fail(u"/ is an invalid character.", __LINE__);
            kind = kEmptyTag;
            state = State::TagClose;
        } else if (!isWhitespace(c)) {
            fail(std::u16string(1, c) + u" is an invalid character.", __LINE__);
        }
        return;
    case State::AttributeName:
        if (isNameChar(c)) {
            buffer.push_back(c);
        } else if (c == u'=') {
            attributeName.assign(buffer);
            buffer.clear();
            state = State::ValueStart;
        } else if (isWhitespace(c) && allowsValuelessAttributes()) {
            // A name followed by a blank counts as an attribute with value 1, if the language
            // allows it.
            setAttributeValue(buffer, u"1");
            buffer.clear();
            state = State::Attributes;
        } else {
            fail(u"", __LINE__);
        }
        return;
    case State::ValueStart:
        if (c != u'\'' && c != u'"') fail(u"", __LINE__);
        // Remembered so that the other quote character can stand unescaped inside the value.
        quote = c;
        state = State::Value;
        return;
    case State::Value:
    case State::ValueEscape:
        switch (feedQuotedValue(c, state == State::ValueEscape)) {
        case ValueStep::Value: state = State::Value; break;
        case ValueStep::Escape: state = State::ValueEscape; break;
        case ValueStep::Ended: state = State::Attributes; break;
        }
        return;
    default:
        return;
    }
}

void BaseParser::feedRawScript(char16_t c) {
    static constexpr std::u16string_view kScriptEnd = u"</script>";
    buffer.push_back(c);
    // The end is matched literally, so "</script >" stays part of the body. For "x<1</script>" the
    // last nine characters are cut off and "x<1" remains.
    if (!std::u16string_view(buffer).ends_with(kScriptEnd)) return;
    buffer.resize(buffer.size() - kScriptEnd.size());
    // The text must be flushed while the script element is still current, or it would land in the
    // parent.
    flushText();
    kind = kEndTag;
    closeElement(tagName);
    state = State::Text;
}

void BaseParser::addCDataNode(std::u16string_view value) {
    if (!current) return;
    std::unique_ptr<Element> node = createElement(u"");
    node->setCData(value);
    lastNode = current->appendChild(std::move(node));
}

}  // namespace game
