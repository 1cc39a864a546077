#pragma once
// Every field of every record with a field table, walked generically: its `.dat` bytes reach
// exactly its own attribute (and no other), and its attribute survives the record's own
// XML writer and reader. The tests instantiate checkFieldTable one record family per file, so
// the heavy template instantiations compile in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "database/skill_database.h"
#include "db_test_support.h"
#include "platform/utf.h"

namespace field_table {

// Records whose element writes some fields only in a certain state start from that state: a
// base element and the `.dat` bytes that give it.
template <class Model>
struct Base {
    static constexpr const char16_t* element = u"<data/>";
    static void dat(std::vector<uint8_t>&) {}
};
template <>
struct Base<SkillModel> {  // the light-source fields are written for special type 6 only
    static constexpr const char16_t* element = u"<data specialType=\"6\"/>";
    static void dat(std::vector<uint8_t>& bytes) { bytes[81] = 6; }
};

template <class Model>
std::vector<uint8_t> baseDat() {
    std::vector<uint8_t> bytes(Model::kDatRecordSize, 0);
    Base<Model>::dat(bytes);
    return bytes;
}

// A list writes a record's text straight from its fields where it can; that text must be its
// element's, byte for byte.
template <class Model>
void expectListTextIsElementText(const Model& model, const std::string& label) {
    if constexpr (std::derived_from<Model, BaseDatabaseModel>) {
        std::u16string direct;
        if (model.appendXmlText(direct)) {
            EXPECT_EQ(direct, model.toXmlElement()->writeElement()) << label;
        }
    }
}

template <class Model>
std::unique_ptr<Element> elementOf(const Model& model) {
    expectListTextIsElementText(model, "a decoded record");
    auto element = parseElement(writeRecord(model));
    EXPECT_TRUE(element);
    return element;
}

// A record decoded from a `.dat` record whose bytes at [offset, offset + size) hold pattern.
template <class Model>
Model decodeWithPattern(size_t offset, size_t size, uint8_t pattern) {
    std::vector<uint8_t> bytes = baseDat<Model>();
    std::fill_n(bytes.begin() + std::ptrdiff_t(offset), size, pattern);
    return Model(std::span<const uint8_t>(bytes));
}

// The attributes both elements carry whose values differ.
inline std::vector<std::u16string> differingAttributes(const Element& a, const Element& b) {
    std::vector<std::u16string> names;
    for (const auto& attribute : a.getAttributes())
        if (b.hasAttribute(attribute.name) && b.getAttribute(attribute.name, u"") != attribute.value)
            names.push_back(attribute.name.str());
    return names;
}

// Field kinds of their own (several attributes from one span, for instance) are covered by their
// records' own tests.
template <class Field>
concept SimpleField = requires(const Field& field) {
    { field.xml } -> std::convertible_to<const char16_t*>;
};

template <class Model, class Field>
void checkDatField(const Field&, const Element&, const std::string&) {}

template <class Model, SimpleField Field>
void checkDatField(const Field& field, const Element& zeroElement, const std::string& label) {
    if (field.dat < 0) return;
    // A field the table does not write itself (the base's name and id, run-time values such as
    // an enemy's current hit points) touches one attribute at most.
    const std::string name = label + "@" + std::to_string(field.dat);
    bool reached = false;
    for (const uint8_t pattern : {uint8_t{0x21}, uint8_t{0x01}}) {
        const Model decoded = decodeWithPattern<Model>(size_t(field.dat), field.datSize(), pattern);
        const auto element = elementOf(decoded);
        const auto changed = differingAttributes(*element, zeroElement);
        if (field.xml) {
            for (const auto& other : changed)
                EXPECT_EQ(other, field.xml) << name << ": bytes of this field changed " << platform::utf16ToUtf8(other);
            reached = reached || element->getAttribute(field.xml, u"") != zeroElement.getAttribute(field.xml, u"");
        } else {
            EXPECT_LE(changed.size(), 1u) << name;
            reached = true;
        }
    }
    EXPECT_TRUE(reached) << name << ": its bytes never reach its attribute";
}

template <class Model, class Field>
void checkXmlField(const Field&, const Element&, const std::string&) {}

template <class Model, SimpleField Field>
void checkXmlField(const Field& field, const Element& defaultElement, const std::string& label) {
    if (!field.xml) return;
    const std::string name = label + "." + platform::utf16ToUtf8(field.xml);
    bool reached = false;
    for (const std::u16string value : {u"7", u"1", u"0"}) {
        const auto element = parseElement(Base<Model>::element);
        element->setAttribute(field.xml, value);
        const Model read = readRecord<Model>(element->writeElement());
        expectListTextIsElementText(read, name);
        const std::u16string written = writeRecord(read);
        // What the writer writes reads back to the same record.
        EXPECT_EQ(writeRecord(readRecord<Model>(written)), written) << name;
        const auto back = parseElement(written);
        reached = reached || (back && back->getAttribute(field.xml, u"") != defaultElement.getAttribute(field.xml, u""));
    }
    EXPECT_TRUE(reached) << name << ": its attribute is not read or not written";
}

template <class Field>
void setTrickyAttribute(Element&, const Field&, std::u16string_view) {}

template <SimpleField Field>
void setTrickyAttribute(Element& element, const Field& field, std::u16string_view text) {
    if (field.xml) element.setAttribute(field.xml, text);
}

template <class Model>
void checkFieldTable(const std::string& label) {
    const std::vector<uint8_t> zero = baseDat<Model>();
    const auto zeroElement = elementOf(Model(std::span<const uint8_t>(zero)));
    const auto defaultElement = parseElement(writeRecord(readRecord<Model>(Base<Model>::element)));
    ASSERT_TRUE(zeroElement && defaultElement);
    std::apply(
        [&](const auto&... field) {
            (checkDatField<Model>(field, *zeroElement, label), ...);
            (checkXmlField<Model>(field, *defaultElement, label), ...);
        },
        Model::fields());

    // Every text holding each character the writer escapes (and a line break, and a letter
    // beyond ASCII), the marker set: the list's text is still the element's.
    {
        const std::u16string tricky = u"a&b<c>\"d'e\r\nf\u00e9\\";
        auto element = parseElement(Base<Model>::element);
        ASSERT_TRUE(element);
        for (const char16_t* base : {u"name", u"name2"}) element->setAttribute(base, tricky);
        element->setAttribute(u"marker", u"3");
        std::apply([&](const auto&... field) { (setTrickyAttribute(*element, field, tricky), ...); }, Model::fields());
        Model model;
        if constexpr (std::derived_from<Model, BaseDatabaseModel>) model.fromXmlElement(*element);
        else model.readXml(*element);
        expectListTextIsElementText(model, label + " with escaped texts");
    }

    // All `.dat` fields at once: the decoded record survives a write and read unchanged.
    std::vector<uint8_t> full(Model::kDatRecordSize, 0x21);
    Base<Model>::dat(full);
    const Model decoded{std::span<const uint8_t>(full)};
    const std::u16string written = writeRecord(decoded);
    EXPECT_EQ(writeRecord(readRecord<Model>(written)), written) << label;
}

}  // namespace field_table
