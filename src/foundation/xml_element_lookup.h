#pragma once
// Finding an element of a document by the value of one of its attributes.
#include <string_view>

class Element;
class XMLParser;

// The first element in pre-order (the root first) whose attribute holds value; an element
// without the attribute counts as holding "". Null without a root.
Element* findElementById(const XMLParser& document, std::u16string_view attributeName, std::u16string_view value);
