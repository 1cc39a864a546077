#pragma once
// One table per record declares every stored field once: its XML attribute, its reading
// default, how a value is stored (truncated, clamped, normalised), its `.dat` offset and, for
// texts, its byte limit. The same table drives reading a `.dat` record, reading the XML
// element and writing it (in table order), and the record's tests; a compile-time check keeps
// the `.dat` fields inside the record and apart from each other.
//
// A table is a std::tuple of field descriptors built with designated initializers:
//
//     using F = RecordFields<StateModel>;
//     static constexpr auto fields() {
//         return std::tuple{F::Int<&StateModel::priority>{.xml = u"priority", .dat = 24}, ...};
//     }
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <stdexcept>

#include "foundation/base_database_model.h"
#include "foundation/dice.h"
#include "foundation/field_formats.h"
#include "foundation/xml_element.h"
#include "foundation/xml_writer.h"
#include "platform/code_page.h"

// Little-endian reads at a byte offset of a `.dat` record (explicit byte reads: no packed
// struct, no alignment assumption).
inline uint32_t readLittleEndian(std::span<const uint8_t> record, size_t offset, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= uint32_t{record[offset + i]} << (8 * i);
    return value;
}

// A NUL-terminated CP932 text of at most `size` bytes (no NUL: the whole field), as UTF-16;
// bytes that are not CP932 become U+FFFD.
std::u16string readDatText(std::span<const uint8_t> record, size_t offset, size_t size);

// The longest prefix of the text whose CP932 form fits in maxBytes (0: no limit).
std::u16string limitText(std::u16string_view text, size_t maxBytes);

// How an integer is stored after reading or setting.
enum class Store : uint8_t {
    Truncate,        // the low bits of the value (unsigned conversion)
    NonZeroIsOne,    // any value other than 0 stores 1
    NegativeIsZero,  // a negative value stores 0, else the low bits
};

// Width of an integer inside the `.dat` record when it differs from the member's own.
enum class DatInt : uint8_t { Natural, U16, I16 };

template <class T>
struct ArrayTraits;
template <class T, size_t N>
struct ArrayTraits<std::array<T, N>> {
    using Element = T;
    static constexpr size_t count = N;
};

template <class>
struct MemberType;
template <class C, class T>
struct MemberType<T C::*> {
    using Type = T;
};

// ` name="` of an attribute written straight into a record's text.
inline void appendAttributeStart(std::u16string& out, const char16_t* name) {
    out += u' ';
    out += name;
    out += u"=\"";
}

// ` name="value"` with the value escaped as the element writer escapes attribute values.
inline void appendAttributeText(std::u16string& out, const char16_t* name, std::u16string_view value) {
    appendAttributeStart(out, name);
    appendEscapedXml(out, value, true, 2, nullptr);
    out += u'"';
}

template <class Model>
struct RecordFields {
    using WriteIf = bool (*)(const Model&);

    // An integer field of any width; written as the decimal of its stored type (so unsigned
    // fields are written unsigned and signed fields signed).
    template <auto Member>
    struct Int {
        using T = typename MemberType<decltype(Member)>::Type;
        const char16_t* xml = nullptr;  // null: not in the XML form
        int dat = -1;                   // offset in the `.dat` record; -1: not in it
        DatInt datForm = DatInt::Natural;
        int64_t readDefault = 0;
        bool keepWhenAbsent = false;  // a missing attribute keeps the current value
        Store store = Store::Truncate;
        WriteIf writeIf = nullptr;  // null: always written

        static T convert(int64_t value, Store store) {
            if (store == Store::NonZeroIsOne) return static_cast<T>(value != 0 ? 1 : 0);
            if (store == Store::NegativeIsZero && value < 0) return T{};
            if constexpr (std::is_same_v<T, bool>) return value != 0;
            else return static_cast<T>(static_cast<uint64_t>(value));
        }
        void set(Model& model, int64_t value) const { model.*Member = convert(value, store); }
        int64_t get(const Model& model) const { return static_cast<int64_t>(model.*Member); }

        void readXml(Model& model, const Element& element) const {
            if (!xml) return;
            const XmlText* value = element.findAttribute(xml);
            if (!value) {
                if (!keepWhenAbsent) set(model, readDefault);
                return;
            }
            set(model, parseIntAttributeValue(*value));
        }
        void writeXml(const Model& model, Element& element) const {
            if (!xml || (writeIf && !writeIf(model))) return;
            element.setAttribute(xml, decimalText(get(model)));
        }
        void appendXml(const Model& model, std::u16string& out) const {
            if (!xml || (writeIf && !writeIf(model))) return;
            appendAttributeStart(out, xml);
            appendDecimal(out, get(model));
            out += u'"';
        }
        constexpr size_t datSize() const {
            return datForm == DatInt::Natural ? sizeof(T) : 2;
        }
        void readDat(Model& model, std::span<const uint8_t> record) const {
            if (dat < 0) return;
            const uint32_t raw = readLittleEndian(record, size_t(dat), datSize());
            if (datForm == DatInt::I16) {
                set(model, static_cast<int16_t>(static_cast<uint16_t>(raw)));
            } else if constexpr (std::is_signed_v<T>) {
                if (datForm == DatInt::Natural && sizeof(T) == 1) set(model, static_cast<int8_t>(raw));
                else if (datForm == DatInt::Natural && sizeof(T) == 2) set(model, static_cast<int16_t>(raw));
                else if (datForm == DatInt::Natural) set(model, static_cast<int32_t>(raw));
                else set(model, raw);
            } else {
                set(model, raw);
            }
        }
    };

    // A text cut to a CP932 byte limit; in the `.dat` record a NUL-terminated field.
    template <auto Member>
    struct Text {
        const char16_t* xml = nullptr;
        int dat = -1;
        int datBytes = 0;  // size of the `.dat` field
        int limit = 0;     // CP932 byte limit; 0: none
        bool omitEmpty = false;  // an empty text is not written (an attribute older files lack)

        void set(Model& model, std::u16string_view text) const {
            model.*Member = limitText(text, size_t(limit));
        }
        void readXml(Model& model, const Element& element) const {
            if (!xml) return;
            const XmlText* value = element.findAttribute(xml);
            set(model, value ? std::u16string_view(*value) : std::u16string_view());
        }
        void writeXml(const Model& model, Element& element) const {
            if (xml && !(omitEmpty && (model.*Member).empty())) element.setAttribute(xml, model.*Member);
        }
        void appendXml(const Model& model, std::u16string& out) const {
            if (xml && !(omitEmpty && (model.*Member).empty())) appendAttributeText(out, xml, model.*Member);
        }
        constexpr size_t datSize() const { return size_t(datBytes); }
        void readDat(Model& model, std::span<const uint8_t> record) const {
            if (dat >= 0) set(model, readDatText(record, size_t(dat), size_t(datBytes)));
        }
    };

    // A `Dice` written "%d,%d,%d"; three bytes in the `.dat` record.
    template <auto Member>
    struct DiceField {
        const char16_t* xml = nullptr;
        int dat = -1;

        void readXml(Model& model, const Element& element) const {
            if (!xml) return;
            const XmlText* value = element.findAttribute(xml);
            model.*Member = parseIntTriple(value ? std::u16string_view(*value) : std::u16string_view());
        }
        void writeXml(const Model& model, Element& element) const {
            if (xml) element.setAttribute(xml, formatByteTriple(model.*Member));
        }
        void appendXml(const Model& model, std::u16string& out) const {
            if (xml) appendAttributeText(out, xml, formatByteTriple(model.*Member));
        }
        constexpr size_t datSize() const { return 3; }
        void readDat(Model& model, std::span<const uint8_t> record) const {
            if (dat >= 0) model.*Member = Dice(record[size_t(dat)], record[size_t(dat) + 1], record[size_t(dat) + 2]);
        }
    };

    // A fixed array of numbers written as decimals joined by ","; elements beyond the items of
    // the text keep their values. An older attribute name is read instead of `xml` when the
    // element carries the attribute `oldTrigger`.
    template <auto Member>
    struct List {
        using Array = typename MemberType<decltype(Member)>::Type;
        using T = typename ArrayTraits<Array>::Element;
        static constexpr size_t count = ArrayTraits<Array>::count;
        const char16_t* xml = nullptr;
        int dat = -1;
        const char16_t* oldName = nullptr;
        const char16_t* oldTrigger = nullptr;

        void readXml(Model& model, const Element& element) const {
            if (!xml) return;
            const char16_t* name = oldTrigger && element.hasAttribute(oldTrigger) ? oldName : xml;
            const XmlText* value = element.findAttribute(name);
            const std::u16string_view text = value ? std::u16string_view(*value) : std::u16string_view();
            auto& array = model.*Member;
            if constexpr (sizeof(T) == 1) parseByteList(text, array.data(), count);
            else if constexpr (sizeof(T) == 2) parseWordList(text, array.data(), count);
            else parseIntList(text, array.data(), count);
        }
        void writeXml(const Model& model, Element& element) const {
            if (!xml) return;
            const auto& array = model.*Member;
            if constexpr (std::is_same_v<T, int8_t> && count == kAbilityCount) element.setAttribute(xml, abilitiesToString(array.data()));
            else if constexpr (sizeof(T) == 1 && std::is_unsigned_v<T>) element.setAttribute(xml, joinByteList(array.data(), count));
            else if constexpr (sizeof(T) == 2) element.setAttribute(xml, joinWordList(array.data(), count));
            else element.setAttribute(xml, joinIntList(array.data(), count));
        }
        void appendXml(const Model& model, std::u16string& out) const {
            if (!xml) return;
            const auto& array = model.*Member;
            appendAttributeStart(out, xml);
            if constexpr (std::is_same_v<T, int8_t> && count == kAbilityCount) appendJoinedList(out, array.data(), count);
            else if constexpr (sizeof(T) == 1 && std::is_unsigned_v<T>) appendJoinedList(out, array.data(), count);
            else if constexpr (sizeof(T) == 2) appendJoinedList(out, array.data(), count);
            else appendJoinedList(out, array.data(), count);
            out += u'"';
        }
        constexpr size_t datSize() const { return count * sizeof(T); }
        void readDat(Model& model, std::span<const uint8_t> record) const {
            if (dat < 0) return;
            auto& array = model.*Member;
            for (size_t i = 0; i < count; ++i)
                array[i] = static_cast<T>(readLittleEndian(record, size_t(dat) + i * sizeof(T), sizeof(T)));
        }
    };
};

template <class Model, class Table>
void readXmlFields(Model& model, const Element& element, const Table& table) {
    std::apply([&](const auto&... field) { (field.readXml(model, element), ...); }, table);
}

template <class Model, class Table>
void writeXmlFields(const Model& model, Element& element, const Table& table) {
    std::apply([&](const auto&... field) { (field.writeXml(model, element), ...); }, table);
}

template <class Model, class Table>
void appendXmlFields(const Model& model, std::u16string& out, const Table& table) {
    std::apply([&](const auto&... field) { (field.appendXml(model, out), ...); }, table);
}

// Whether every field of the table can append itself to a record's text.
template <class Model, class Field>
concept AppendsXmlText = requires(const Field& field, const Model& model, std::u16string& out) {
    field.appendXml(model, out);
};
template <class Model, class Table>
constexpr bool appendsXmlText = []<size_t... I>(std::index_sequence<I...>) {
    return (AppendsXmlText<Model, std::tuple_element_t<I, Table>> && ...);
}(std::make_index_sequence<std::tuple_size_v<Table>>{});

// Whether no two fields of the table, nor a field and an attribute of the record's base
// ("id", "marker", "name", "name2"), share a name: only then is writing the fields one after
// the other the same as setting them on an element.
template <class Table>
bool xmlNamesAreUnique(const Table& table) {
    std::vector<std::u16string_view> names{u"id", u"marker", u"name", u"name2"};
    std::apply([&](const auto&... field) { ((field.xml ? names.push_back(field.xml) : void()), ...); }, table);
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

template <class Model, class Table>
void readDatFields(Model& model, std::span<const uint8_t> record, const Table& table) {
    std::apply([&](const auto&... field) { (field.readDat(model, record), ...); }, table);
}

// True when every `.dat` field lies inside a record of recordSize bytes and no two overlap.
template <class Table>
constexpr bool datFieldsFit(const Table& table, size_t recordSize) {
    constexpr size_t n = std::tuple_size_v<Table>;
    std::array<std::pair<size_t, size_t>, n> spans{};
    size_t used = 0;
    bool inside = true;
    std::apply(
        [&](const auto&... field) {
            ((field.dat >= 0 ? (spans[used++] = {size_t(field.dat), field.datSize()},
                                inside = inside && size_t(field.dat) + field.datSize() <= recordSize)
                             : false),
             ...);
        },
        table);
    std::sort(spans.begin(), spans.begin() + used);
    for (size_t i = 1; i < used; ++i)
        if (spans[i - 1].first + spans[i - 1].second > spans[i].first) return false;
    return inside;
}

// A new element "data" (short empty tag) with the fields of the table, in table order.
template <class Model, class Table>
std::unique_ptr<Element> makeFieldElement(const Model& model, const Table& table) {
    auto element = std::make_unique<Element>(u"data");
    element->setShortEmptyTag(true);
    writeXmlFields(model, *element, table);
    return element;
}

// Decodes one `.dat` record into a model through its field table.
template <class Model>
void readDatRecord(Model& model, std::span<const uint8_t> record) {
    if (record.size() != Model::kDatRecordSize) throw std::logic_error("recordSize == kDatRecordSize");
    readDatFields(model, record, Model::fields());
}

// A database record whose own fields are declared by `Derived::fields()`: the element is the
// base's "data" element followed by the fields in table order.
template <class Derived>
class FieldDatabaseModel : public BaseDatabaseModel {
public:
    std::unique_ptr<Element> toXmlElement() const override {
        auto element = BaseDatabaseModel::toXmlElement();
        writeXmlFields(static_cast<const Derived&>(*this), *element, Derived::fields());
        return element;
    }
    void fromXmlElement(const Element& element) override {
        BaseDatabaseModel::fromXmlElement(element);
        readXmlFields(static_cast<Derived&>(*this), element, Derived::fields());
    }
    // The record's text straight from its fields, when the element would be this class's own
    // (Derived writes no other, and the record is not of a further derived class).
    bool appendXmlText(std::u16string& out) const override {
        using OwnWriter = std::unique_ptr<Element> (FieldDatabaseModel::*)() const;
        if constexpr (!std::is_same_v<decltype(&Derived::toXmlElement), OwnWriter> || !kAppendsText) {
            (void)out;
            return false;
        } else {
            if (!writesFieldsDirectly()) return false;
            appendStartTagText(out);
            out += u" />";
            return true;
        }
    }

protected:
    static constexpr bool kAppendsText = appendsXmlText<Derived, decltype(Derived::fields())>;
    // Whether appendStartTagText gives the start tag of toXmlElement's element.
    bool writesFieldsDirectly() const {
        if constexpr (!kAppendsText) {
            return false;
        } else {
            static const bool unique = xmlNamesAreUnique(Derived::fields());
            return unique && typeid(*this) == typeid(Derived);
        }
    }
    // "<data" and every attribute, without the tag's end.
    void appendStartTagText(std::u16string& out) const {
        if constexpr (kAppendsText) {
            out += u"<data";
            appendBaseAttributes(out);
            appendXmlFields(static_cast<const Derived&>(*this), out, Derived::fields());
        }
    }
};
