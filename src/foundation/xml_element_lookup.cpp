/*
 * Searches the element tree depth first with an explicit stack, so deep nesting uses heap memory,
 * not call stack.
 */
#include "foundation/xml_element_lookup.h"

#include <vector>

#include "foundation/xml_parser.h"

Element* findElementById(const XMLParser& document, std::u16string_view attributeName, std::u16string_view value) {
    std::vector<Element*> pending;
    if (Element* root = document.getRootElement()) pending.push_back(root);
    std::vector<Element*> children;
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        // Text and CDATA nodes share the child lists; unchecked, they would match an empty value.
        if (element->isElementNode()) {
            const XmlText* text = element->findAttribute(attributeName);
            if ((text ? text->view() : std::u16string_view()) == value) return element;
        }
        children.clear();
        for (Element* child = element->getFirstChild(); child; child = child->getNextSibling()) children.push_back(child);
        // Reversed so the first child is popped next: children A, B are pushed B, A, and A's
        // subtree is finished before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}
