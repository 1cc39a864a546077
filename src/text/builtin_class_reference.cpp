/*
 * Loads the class documentation as an XML tree and turns parts of it into hint text. Loading or
 * parsing replaces the tree and then rebuilds the list of class elements, whose pointers belong to
 * that tree. A hint request walks this list to find a function, an inherited function or a class's
 * detail element. It then collects the description, parameters and further sections in one string,
 * to which each helper appends in turn, so the order of the calls is the order of the text.
 */
#include "text/builtin_class_reference.h"

namespace text {

namespace {

// The inner text of the first descendant with that name, or "".
std::u16string childText(const Element* element, std::u16string_view name) {
    // Accepts a null element, and a missing child reads the same as an empty one.
    const Element* child = element ? element->findElement(name) : nullptr;
    return child ? child->getInnerText() : std::u16string();
}

const Element* findFunction(const Element* classElement, std::u16string_view name) {
    for (const Element* function : classElement->getElementsByTagName(u"function"))
        if (function->getAttribute(u"name") == name) return function;
    return nullptr;
}

void appendSection(std::u16string& description, const Element* found, std::u16string_view tag,
                   std::u16string_view heading) {
    const std::vector<Element*> items = found->getElementsByTagName(tag);
    // A tag that does not occur leaves no heading behind.
    if (items.empty()) return;
    description += u"\r\n// ";
    description += heading;
    description += u"\r\n";
    for (const Element* item : items) {
        description += item->getInnerText();
        description += u"\r\n";
    }
}

}  // namespace

bool BuiltinClassReference::load(const std::filesystem::path& path) {
    const bool loaded = xml.load(path);
    // Drops whatever a failed load left, so later hints fall back to the bare name.
    if (!loaded) xml.clear();
    // Needed after a failure too: the old pointers refer to elements of the replaced tree and
    // would dangle.
    indexClasses();
    return loaded;
}

bool BuiltinClassReference::parse(std::u16string_view text) {
    const bool parsed = xml.parse(text);
    if (!parsed) xml.clear();
    indexClasses();
    return parsed;
}

void BuiltinClassReference::indexClasses() {
    // A hint is asked for on every caret move of the script editor: the class elements are
    // found once per document, not once per hint.
    classes.clear();
    for (const Element* c : xml.getElements(u"class")) classes.push_back(c);
}

std::u16string getDescription(const Element* element) {
    const Element* description = element ? element->findElement(u"description") : nullptr;
    if (!description) return {};
    // Every line break becomes the escape "\n", which the decoding turns into CR LF.
    const std::u16string inner = description->getInnerText();
    std::u16string escaped;
    escaped.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\r' || inner[i] == u'\n') {
            // Skips the LF of a CR LF pair, which would otherwise count as a second line break.
            if (inner[i] == u'\r' && i + 1 < inner.size() && inner[i + 1] == u'\n') ++i;
            escaped += u"\\n";
        } else {
            escaped += inner[i];
        }
    }
    return XMLParser::decodeText(escaped, false) + u"\r\n";
}

// Builds the signature and the parameter section in one pass. A parameter without a name shows its
// type in brackets: "x" of type int followed by an unnamed string gives "x: int [, string ]".
// Default values appear only in the section, and only for parameters that have a description.
// `function` must not be null.
std::u16string buildSignature(const Element* function, std::u16string& description) {
    const std::vector<Element*> params = function->getElementsByTagName(u"param");
    std::u16string signature;
    if (!params.empty()) description += u"\r\n// \u25A0\u5F15\u6570\r\n";
    for (size_t i = 0; i < params.size(); ++i) {
        const Element* param = params[i];
        const std::u16string declname = childText(param, u"declname");
        const std::u16string defval = childText(param, u"defval");
        const std::u16string ptype = childText(param, u"type");
        if (i == 0)
            signature += declname.empty() ? u"[ " + ptype + u" ]" : declname + u": " + ptype;
        else
            signature += declname.empty() ? u" [, " + ptype + u" ]" : u", " + declname + u": " + ptype;
        if (const Element* pdesc = param->findElement(u"parameterdescription")) {
            description += u"\"" + (declname.empty() ? u"[ " + ptype + u" ]" : declname) + u"\"";
            if (!defval.empty()) description += u" = " + defval;
            description += u":\r\n" + pdesc->getInnerText() + u"\r\n";
        }
    }
    return signature;
}

std::u16string BuiltinClassReference::buildHint(std::u16string_view name, std::u16string_view receiver) const {
    const Element* found = nullptr;
    bool foundIsFunction = false;
    const Element* root = xml.getRootElement();
    for (const Element* c : classes) {
        const std::u16string cname = c->getAttribute(u"name");
        // An empty receiver means a global name, which is looked up in the class "Global".
        if (cname == receiver || (receiver.empty() && cname == u"Global")) {
            // The loop goes on after a hit, so a later class element of the same name can replace
            // the function found here. An inherited function is accepted only while nothing has
            // been found.
            if (const Element* function = findFunction(c, name)) {
                found = function;
                foundIsFunction = true;
            } else if (!found) {
                const std::u16string base = c->getAttribute(u"extends");
                // One level only: the base's own "extends" is not followed, so cycles end.
                const Element* scope = c->getParent() ? c->getParent() : root;
                if (const Element* b = base.empty() ? nullptr : findElementByAttribute(scope, u"class", u"name", base)) {
                    if (const Element* inherited = findFunction(b, name)) {
                        found = inherited;
                        foundIsFunction = true;
                    }
                }
            }
        } else if (cname == name) {
            // The name is itself a class. Its detail element replaces any function found so far
            // and ends the search; without a detail element the hint is the bare name.
            found = c->findElement(u"detail");
            foundIsFunction = false;
            break;
        }
    }
    if (!found) return std::u16string(name);

    std::u16string description = getDescription(found);
    const std::u16string type = found->getAttribute(u"type");
    // Must run before the sections below, since it appends the parameters to `description`.
    const std::u16string signature = buildSignature(found, description);
    appendSection(description, found, u"retval", u"\u25A0\u623B\u308A\u5024");
    appendSection(description, found, u"codeline", u"\u25A0\u4F8B");
    appendSection(description, found, u"note", u"\u25A0\u30CE\u30FC\u30C8");
    if (foundIsFunction)
        return std::u16string(name) + u" (" + signature + u") : " + type + u"\r\n\r\n// \u25A0\u8AAC\u660E\r\n" + description;
    // An empty description is already two units long because of its closing CR LF. Texts of up to
    // two units plus that ending, four in all, count as nothing to show.
    if (description.size() < 5) return std::u16string(name);
    return std::u16string(name) + u"\r\n// \u25A0\u8AAC\u660E\r\n" + description;
}

}  // namespace text
