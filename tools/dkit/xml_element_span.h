#pragma once
// Where an element stands in the text of a well-formed document, so a tool can replace it in
// place and leave every other character as it was.
#include <cstddef>
#include <optional>
#include <string_view>

struct XmlElementSpan {
    size_t begin = 0;  // at its "<"
    size_t end = 0;    // past the ">" of its end tag (or of its empty-element tag)
};

// The first element named `tag` in document order (the element the tree's depth-first search
// finds). Comments, CDATA sections, processing instructions, the document type declaration and
// quoted attribute values are stepped over. Nullopt when there is none or the text ends early.
std::optional<XmlElementSpan> findElementSpan(std::u16string_view text, std::u16string_view tag);
