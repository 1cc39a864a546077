/*
 * Turns item records into objects from fixed-size bytes or XML elements, and back into XML. The
 * table in fields() drives the plain values in both forms, while traits and the attributes of
 * older files are handled by hand after it. Other functions answer questions about an item, such
 * as its type, who may equip it and which language's text to show. Converting the older flag
 * attributes asks the attribute and state lists for their counts, so those lists must be filled
 * before items are read.
 */
#include "database/item_database.h"

#include "foundation/xml_writer.h"

#include "database/attribute_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "foundation/file_logger.h"
#include "foundation/language_setting.h"
#include "foundation/xml_writer.h"

static_assert(datFieldsFit(MyrItemModel::fields(), MyrItemModel::kDatRecordSize));

MyrItemModel::MyrItemModel(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
}

std::unique_ptr<Element> MyrItemModel::toXmlElement() const {
    auto element = FieldDatabaseModel::toXmlElement();
    element->setShortEmptyTag(false);
    if (traits.size() > 0) element->appendChild(traits.toXmlElement());
    return element;
}

bool MyrItemModel::appendXmlText(std::u16string& out) const {
    // Nothing is appended when false is returned. The text has to match what toXmlElement
    // describes, so a change to one needs the same change in the other.
    if (!writesFieldsDirectly()) return false;
    // The element toXmlElement makes: no short empty tag, and the traits as its one child,
    // written one level in.
    appendStartTagText(out);
    if (traits.size() == 0) {
        out += u"></data>";
        return true;
    }
    out += u">\r\n";
    Element holder(u"data");
    appendElementXml(out, *holder.appendChild(traits.toXmlElement()), nullptr);
    out += u"\r\n</data>";
    return true;
}

void MyrItemModel::fromXmlElement(const Element& element) {
    // The fields come first, since the older attributes are converted with the type and sex read
    // here.
    FieldDatabaseModel::fromXmlElement(element);
    traits.readXml(element);
    readLegacyAttributes(element);
}

void MyrItemModel::readLegacyAttributes(const Element& element) {
    if (element.hasAttribute(u"skillIDOnUse")) {
        skillOnUse = static_cast<uint8_t>(static_cast<uint32_t>(element.getIntAttribute(u"skillIDOnUse", 0)));
        specialPower = -1;
    }
    if (!element.hasAttribute(u"alignmentFlags")) {
        // Sex n becomes bit n - 1: 1 gives 1, 3 gives 4. Sex 0, or one above 8, gives no bits.
        const unsigned shift = unsigned(sex) - 1;
        alignmentFlags = sex != 0 && shift < 8 ? static_cast<uint8_t>(1u << shift) : 0;
    }
    int32_t attributeType = kAttributeTrait, attributeValue = 50;
    int32_t stateType = kStateTrait, stateValue = 100;
    // An out-of-range type also takes this branch, because checkItemType logs it and answers 0.
    if (isItemTypeZero(*this)) {
        attributeType = kWeaponAttributeTrait;
        attributeValue = 1;
        stateType = kWeaponStateTrait;
        stateValue = element.getIntAttribute(u"statusChangeRate", 0);
    }
    const auto attributeFlags = static_cast<uint32_t>(element.getIntAttribute(u"attributeFlags", 0));
    // Each set bit adds a trait for its index, so flags of 5 add traits for 0 and 2. The limit of
    // 32 keeps the shift within the mask's width, and bits past the end of the list are dropped.
    const int attributes = std::min(MyrAttributeList::getCount(), 32);
    for (int i = 0; i < attributes; ++i)
        if (attributeFlags & (1u << i)) traits.add(TraitModel(attributeType, i, attributeValue));
    const auto statusFlags = static_cast<uint32_t>(element.getIntAttribute(u"statusFlags", 0));
    const int states = std::min(StateDatabase::getCount(), 32);
    for (int i = 0; i < states; ++i)
        if (statusFlags & (1u << i)) traits.add(TraitModel(stateType, i, stateValue));
}

void MyrItemModel::setUncertainName(std::u16string_view text) { uncertainName = limitText(text, 23); }

void MyrItemModel::setDescription(std::u16string_view text) { description = limitText(text, 59); }

std::u16string MyrItemModel::getDescription() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? description2 : description;
}

std::u16string MyrItemModel::getOtherDescription() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? description : description2;
}

MyrItemList& MyrItemList::getInstance() {
    static MyrItemList instance;
    return instance;
}

void MyrItemList::repairIds() { repairZeroIds(); }

int32_t checkItemType(int32_t t) {
    if (t >= 0 && t <= 8) return t;
    std::u16string text = u"InvalidValueException: item type is invalid > ";
    appendDecimal(text, t);
    FileLogger::getInstance().error(text);
    return 0;
}

int32_t getItemType(const MyrItemModel& item) { return checkItemType(item.getType()); }

bool MyrItemModel::isEquippableBy(int32_t classIndex) const {
    // With any flag set the mask decides alone: 6 admits classes 1 and 2 only. The range test must
    // precede the shift, which is undefined for a negative or too large count.
    if (equipmentFlags != 0) return classIndex >= 0 && classIndex < 32 && ((equipmentFlags >> classIndex) & 1u) != 0;
    const WeaponTypeModel* weaponType = WeaponTypeDatabase::getInstance().getById(subtype);
    return weaponType && weaponType->getEquippableClasses().count(classIndex) != 0;
}

std::u16string MyrItemModel::getLocalizedUncertainName() const {
    const std::u16string& text = LanguageSetting::getInstance().isSecondLanguage() ? uncertainName2 : uncertainName;
    if (!text.empty()) return text;
    // The subtype is looked up as a weapon type id whatever the item's type is.
    const WeaponTypeModel* weaponType = WeaponTypeDatabase::getInstance().getById(subtype);
    return weaponType ? weaponType->getLocalizedName() : std::u16string();
}

bool isItemTypeZero(const MyrItemModel& item) { return getItemType(item) == 0; }
