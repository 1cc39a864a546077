#pragma once
// Texts kept in CDATA sections (scripts, message-table texts, NPC messages). `Element::setCData`
// stores a "]]>" inside a text as "]]&gt;"; reading turns it back, so a text holding "]]>"
// survives a save and a load unchanged.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/xml_element.h"

// The text a CDATA section read from a file stands for ("]]&gt;" becomes "]]>").
std::u16string fromCDataText(std::u16string text);
// A detached CDATA node holding the text.
std::unique_ptr<Element> makeCDataNode(std::u16string_view text);
