#pragma once
// Field kinds of the rule records beyond those of record_fields.h, usable in the same field
// tables: integers clamped to a range (with an optional log warning when a read value had to
// be clamped) and flags written as 1 only for one stored value.
#include <cstdint>
#include <span>
#include <string>

#include "database/record_fields.h"
#include "foundation/dice.h"
#include "foundation/xml_element.h"

// Logs "WARN: <attribute> <value> is out of range <min>..<max>" through the game's log.
void logClampWarning(std::u16string_view attribute, int64_t value, int64_t minimum, int64_t maximum);

template <class Model>
struct RuleFields {
    // An integer stored clamped to minimum..maximum (in XML and `.dat` reading alike).
    template <auto Member>
    struct Clamped {
        using T = typename MemberType<decltype(Member)>::Type;
        const char16_t* xml = nullptr;
        int dat = -1;
        int64_t minimum = 0;
        int64_t maximum = 255;
        int64_t readDefault = 0;
        bool warn = false;

        void set(Model& model, int64_t value) const {
            model.*Member = static_cast<T>(clampValue(value, minimum, maximum));
        }
        void readXml(Model& model, const Element& element) const {
            if (!xml) return;
            const int64_t value = element.hasAttribute(xml) ? element.getIntAttribute(xml, 0) : readDefault;
            if (warn && (value < minimum || value > maximum)) logClampWarning(xml, value, minimum, maximum);
            set(model, value);
        }
        void writeXml(const Model& model, Element& element) const {
            if (xml) element.setAttribute(xml, decimalText(static_cast<int64_t>(model.*Member)));
        }
        void appendXml(const Model& model, std::u16string& out) const {
            if (!xml) return;
            appendAttributeStart(out, xml);
            appendDecimal(out, static_cast<int64_t>(model.*Member));
            out += u'"';
        }
        constexpr size_t datSize() const { return sizeof(T); }
        void readDat(Model& model, std::span<const uint8_t> record) const {
            if (dat < 0) return;
            int64_t value = readLittleEndian(record, size_t(dat), sizeof(T));
            if constexpr (std::is_signed_v<T> && sizeof(T) == 1) value = static_cast<int8_t>(value);
            if (warn && (value < minimum || value > maximum)) logClampWarning(xml ? xml : u"", value, minimum, maximum);
            set(model, value);
        }
    };

    // A byte stored as read and written as 1 when it holds `one`, else 0.
    template <auto Member>
    struct OnlyOne {
        const char16_t* xml = nullptr;
        int dat = -1;
        uint8_t one = 1;

        void readXml(Model& model, const Element& element) const {
            if (xml) model.*Member = static_cast<uint8_t>(static_cast<uint32_t>(element.getIntAttribute(xml, 0)));
        }
        void writeXml(const Model& model, Element& element) const {
            if (xml) element.setAttribute(xml, model.*Member == one ? u"1" : u"0");
        }
        void appendXml(const Model& model, std::u16string& out) const {
            if (xml) appendAttributeText(out, xml, model.*Member == one ? u"1" : u"0");
        }
        constexpr size_t datSize() const { return 1; }
        void readDat(Model& model, std::span<const uint8_t> record) const {
            if (dat >= 0) model.*Member = record[size_t(dat)];
        }
    };
};

// A text of a description: read through XMLParser::decodeText, written through encodeText
// (so backslashes and line breaks come back exactly) and only when it is not empty.
template <class Model>
struct EncodedTextField {
    std::u16string Model::*member;
    const char16_t* xml;

    void readXml(Model& model, const Element& element) const;
    void writeXml(const Model& model, Element& element) const;
    void appendXml(const Model& model, std::u16string& out) const;
    constexpr size_t datSize() const { return 0; }
    void readDat(Model&, std::span<const uint8_t>) const {}
    int dat = -1;
};

std::u16string decodeDescription(std::u16string_view text);
std::u16string encodeDescription(std::u16string_view text);

template <class Model>
void EncodedTextField<Model>::readXml(Model& model, const Element& element) const {
    model.*member = decodeDescription(element.getAttribute(xml, u""));
}

template <class Model>
void EncodedTextField<Model>::writeXml(const Model& model, Element& element) const {
    if (!(model.*member).empty()) element.setAttribute(xml, encodeDescription(model.*member));
}

template <class Model>
void EncodedTextField<Model>::appendXml(const Model& model, std::u16string& out) const {
    if (!(model.*member).empty()) appendAttributeText(out, xml, encodeDescription(model.*member));
}
