#pragma once
// The table of named character entities of the XML reader (250 names).
#include <cstdint>
#include <string_view>

struct XmlEntity {
    std::u16string_view name;
    char16_t code;
};

constexpr int kXmlEntityCount = 250;
extern const XmlEntity kXmlEntities[kXmlEntityCount];
