/*
 * Keeps typed effects in a list and converts them to and from XML. The list holds at most one
 * trait per pair of type and data id as long as traits enter through add, which reading also uses.
 * Lookups are linear scans by that pair, or by type alone for the bit mask.
 */
#include "database/trait_model.h"

#include "foundation/xml_element.h"

TraitModel::TraitModel(const Element& element)
    : type(checkTraitType(element.getIntAttribute(u"type", 0))),
      dataId(element.getIntAttribute(u"dataId", 0)),
      value(element.getIntAttribute(u"value", 0)) {}

int32_t TraitModel::checkTraitType(int32_t t) {
    switch (t) {
    case 11: case 15: case 16: case 31: case 32: case 36: return t;
    // An unknown type joins type 11 and can then meet a real one: in a file, type 12 with data id
    // 3 replaces the value of an earlier type 11 with data id 3.
    default: return 11;
    }
}

std::unique_ptr<Element> TraitModel::toXmlElement() const {
    auto element = std::make_unique<Element>(u"trait");
    element->setShortEmptyTag(true);
    element->setIntAttribute(u"type", type);
    element->setIntAttribute(u"dataId", dataId);
    element->setIntAttribute(u"value", value);
    return element;
}

void TraitModelList::add(const TraitModel& trait) {
    for (auto& existing : traits) {
        if (existing.getType() == trait.getType() && existing.getDataId() == trait.getDataId()) {
            existing.setValue(trait.getValue());
            return;
        }
    }
    traits.push_back(trait);
}

// The pointer leads into the vector, so a later add that appends, or a clear, can invalidate it.
const TraitModel* TraitModelList::find(int32_t type, int32_t dataId) const {
    for (const auto& trait : traits)
        if (trait.getType() == type && trait.getDataId() == dataId) return &trait;
    return nullptr;
}

uint32_t TraitModelList::getTypeMask(int32_t type) const {
    uint32_t mask = 0;
    // Data ids 0 and 3 give the mask 9. The range test also keeps the shift below the 32 bits of
    // the mask, beyond which it would be undefined.
    for (const auto& trait : traits)
        if (trait.getType() == type && trait.getDataId() >= 0 && trait.getDataId() < 32) mask |= 1u << trait.getDataId();
    return mask;
}

void TraitModelList::readXml(const Element& element) {
    clear();
    for (const Element* trait : element.getElementsByTagName(u"trait")) add(TraitModel(*trait));
}

std::unique_ptr<Element> TraitModelList::toXmlElement() const {
    auto element = std::make_unique<Element>(u"traits");
    for (const auto& trait : traits) element->appendChild(trait.toXmlElement());
    return element;
}
