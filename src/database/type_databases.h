#pragma once
// Spell types and weapon types: two small lists read only from an element (the file
// "Types.xml" holds both under "Types"), their ids repaired to be unique and at least 1.
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "database/game_data_list.h"
#include "foundation/base_database_model.h"

class SpellTypeModel : public BaseDatabaseModel {
public:
    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;
    // Language 0 or 1.
    std::u16string getShortName(int language) const { return shortName[language == 0 ? 0 : 1]; }
    void setShortName(int language, std::u16string text) { shortName[language == 0 ? 0 : 1] = std::move(text); }

private:
    std::array<std::u16string, 2> shortName;
};

class WeaponTypeModel : public BaseDatabaseModel {
public:
    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;
    int32_t getType() const { return type; }
    void setType(int32_t t) { type = t; }
    bool isHoldType() const { return holdtype; }
    void setHoldType(bool on) { holdtype = on; }
    std::set<int32_t>& getEquippableClasses() { return equippableClasses; }
    const std::set<int32_t>& getEquippableClasses() const { return equippableClasses; }

private:
    int32_t type = 0;
    bool holdtype = false;
    std::set<int32_t> equippableClasses;
};

// The type lists have no file of their own: `load` is refused with a message.
template <class Model, class List>
class TypeDatabase : public GameDataList<Model, List> {
public:
    int indexOf(int id) const override { return this->indexOfFromLast(id); }
    bool load(const std::string&, int) override {
        database_detail::showDatabaseMessage(u"Exception: the type databases are read from Types.xml.");
        return false;
    }
};

class SpellTypeDatabase : public TypeDatabase<SpellTypeModel, SpellTypeDatabase> {
public:
    static constexpr const char16_t* kTagName = u"SpellTypes";
    static SpellTypeDatabase& getInstance();
    // The template's readXml, then fixIds(1).
    bool readXml(const Element* root, int minCount) override;
};

class WeaponTypeDatabase : public TypeDatabase<WeaponTypeModel, WeaponTypeDatabase> {
public:
    static constexpr const char16_t* kTagName = u"WeaponTypes";
    static WeaponTypeDatabase& getInstance();
    // The records of "WeaponTypes", else of "Types", then fixIds(1).
    bool readXml(const Element* root, int minCount) override;
};

// Reads both type lists from data folder + fileName: the first "WeaponTypes" element (else the
// document root) and the first "SpellTypes" element. A missing file changes nothing and gives
// true; so does a file that does not parse, but then writeTypesFile refuses to replace it.
// False when a list element is there but reading it fails.
bool loadTypeDatabases(const std::string& fileName);
// Whether the last loadTypeDatabases met a file it could not read.
bool isTypesFileUnread();
// The data folder path of that file; empty when all went well.
const std::string& getUnreadTypesFile();
// "<Types>", the weapon-type list block, the spell-type list block, "</Types>" (CR LF ends).
std::u16string writeTypeDatabases();
// Writes data folder + "Types.xml": FF FE, the declaration, CR LF and writeTypeDatabases().
bool writeTypesFile();
