/*
 * Moves a record's id, marker and two names to and from attributes, either through an Element or
 * straight into text. appendBaseAttributes has to keep the order and conditions of toXmlElement,
 * since both forms must give the same text. getLocalizedName and getOtherLanguageName pass
 * opposite indexes to the virtual getName, so an override of it affects both.
 */
#include "foundation/base_database_model.h"

#include "foundation/field_formats.h"
#include "foundation/language_setting.h"
#include "foundation/xml_element.h"
#include "foundation/xml_writer.h"

std::unique_ptr<Element> BaseDatabaseModel::toXmlElement() const {
    auto element = std::make_unique<Element>(u"data");
    element->setShortEmptyTag(true);
    element->setAttribute(u"id", decimalText(id));
    // -1 means no marker; leaving it out loses nothing, as fromXmlElement falls back to -1.
    if (marker != -1) element->setAttribute(u"marker", decimalText(marker));
    // Every reader fills the fields by attribute name, so the first-language name always goes
    // to "name" whatever language is current.
    element->setAttribute(u"name", name);
    element->setAttribute(u"name2", name2);
    return element;
}

bool BaseDatabaseModel::appendXmlText(std::u16string&) const { return false; }

void BaseDatabaseModel::appendBaseAttributes(std::u16string& out) const {
    out += u" id=\"";
    appendDecimal(out, id);
    if (marker != -1) {
        // Each piece first closes the quote of the value before it, so this works with or without
        // a marker.
        out += u"\" marker=\"";
        appendDecimal(out, marker);
    }
    out += u"\" name=\"";
    appendEscapedXml(out, name, true, 2, nullptr);
    out += u"\" name2=\"";
    appendEscapedXml(out, name2, true, 2, nullptr);
    out += u'"';
}

void BaseDatabaseModel::fromXmlElement(const Element& element) {
    id = element.getIntAttribute(u"id", -1);
    marker = element.getIntAttribute(u"marker", -1);
    name = element.getAttribute(u"name", u"");
    name2 = element.getAttribute(u"name2", u"");
}

std::u16string BaseDatabaseModel::getLocalizedName() const {
    return getName(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0);
}

std::u16string BaseDatabaseModel::getOtherLanguageName() const {
    return getName(LanguageSetting::getInstance().isSecondLanguage() ? 0 : 1);
}
