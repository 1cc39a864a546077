#pragma once
// Traits: small typed effects (type, data id, value) held by items and enemies in an element
// "traits".
#include <cstdint>
#include <memory>
#include <vector>

class Element;

class TraitModel {
public:
    TraitModel(int32_t type, int32_t dataId, int32_t value) : type(type), dataId(dataId), value(value) {}
    // type = checkTraitType("type"), dataId = "dataId", value = "value" (each default 0).
    explicit TraitModel(const Element& element);
    virtual ~TraitModel() = default;

    // t for the known types 11, 15, 16, 31, 32 and 36; 11 for every other value.
    static int32_t checkTraitType(int32_t t);

    int32_t getType() const { return type; }
    void setType(int32_t t) { type = t; }
    int32_t getDataId() const { return dataId; }
    void setDataId(int32_t id) { dataId = id; }
    int32_t getValue() const { return value; }
    void setValue(int32_t v) { value = v; }

    // A new element "trait" (short empty tag) with "type", "dataId", "value".
    virtual std::unique_ptr<Element> toXmlElement() const;

private:
    int32_t type;
    int32_t dataId;
    int32_t value;
};

class TraitModelList {
public:
    void clear() { traits.clear(); }
    size_t size() const { return traits.size(); }
    const TraitModel& at(size_t i) const { return traits.at(i); }
    // Replaces the value of the trait with the same type and data id, else appends.
    void add(const TraitModel& trait);
    const TraitModel* find(int32_t type, int32_t dataId) const;
    // OR of bit dataId over the traits of that type whose dataId is 0..31 (others name no bit).
    uint32_t getTypeMask(int32_t type) const;
    uint32_t getType31Mask() const { return getTypeMask(31); }
    // Every "trait" below the element, at any depth, through add().
    void readXml(const Element& element);
    // A new element "traits" with one "trait" child per trait.
    std::unique_ptr<Element> toXmlElement() const;

private:
    std::vector<TraitModel> traits;
};
