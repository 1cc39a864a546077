#pragma once
// The project's system settings: one record in the element "System" of "System.xml" (title,
// version, item slots, automatic saves, second-language support, default visible distance).
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "database/record_fields.h"
#include "foundation/base_database_model.h"

// A database read only from an element or a file of its own, whose records are made by a
// factory: the base of the single-record system settings.
class BaseDatabase {
public:
    virtual std::u16string getTagName() const = 0;
    virtual std::unique_ptr<BaseDatabaseModel> createData() const = 0;
    virtual ~BaseDatabase() = default;

    // Reads one record per child element of the first element named by the tag (the element
    // itself or a descendant), then pads to minCount. False (no records) when there is none.
    virtual bool readXml(const Element* element, int minCount);
    // Reads data folder + path. A missing or empty file reads nothing and pads; a file that does
    // not parse, or lacks the tag's element, gives false and makes save refuse to replace it.
    bool load(const std::string& path, int minCount);
    // Writes the records to data folder + the file name of the last load, under the tag.
    bool save();

    void clear() { records.clear(); }
    int size() const { return static_cast<int>(records.size()); }
    BaseDatabaseModel* get(int i) const { return i >= 0 && i < size() ? records[size_t(i)].get() : nullptr; }
    bool isUnread() const { return !unreadSource.empty(); }
    const std::string& getUnreadSource() const { return unreadSource; }
    // The list block ("<tag>", one line per record, "</tag>").
    std::u16string writeListText() const;
    // Texts of the records as the list file holds them (one element text each).
    std::vector<std::u16string> recordTexts() const;

protected:
    std::vector<std::unique_ptr<BaseDatabaseModel>> records;
    std::string fileName;
    std::string unreadSource;

private:
    void readChildren(const Element& list);
    void pad(int minCount);
};

class SystemDatabaseData : public FieldDatabaseModel<SystemDatabaseData> {
public:
    // The title is the first-language name.
    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;

    const std::u16string& getVersion() const { return version; }
    void setVersion(std::u16string text) { version = std::move(text); }
    int32_t getItemLimit() const { return itemLimit; }
    void setItemLimit(int32_t v) { itemLimit = v; }
    int32_t getAutoSaveFlags() const { return autoSaveFlags; }
    void setAutoSaveFlags(int32_t v) { autoSaveFlags = v; }
    bool isSupportSecondLanguage() const { return supportSecondLanguage; }
    void setSupportSecondLanguage(bool on) { supportSecondLanguage = on; }
    int32_t getDefaultVisibleDistance() const { return defaultVisibleDistance; }
    void setDefaultVisibleDistance(int32_t v) { defaultVisibleDistance = v; }
    int32_t getSellingPriceFormulaId() const { return sellingPriceFormulaId; }
    void setSellingPriceFormulaId(int32_t v) { sellingPriceFormulaId = v; }

    static constexpr auto fields() {
        using F = RecordFields<SystemDatabaseData>;
        return std::tuple{
            F::Text<&SystemDatabaseData::name>{.xml = u"title"},
            F::Text<&SystemDatabaseData::version>{.xml = u"version"},
            F::Int<&SystemDatabaseData::itemLimit>{.xml = u"itemLimit"},
            F::Int<&SystemDatabaseData::autoSaveFlags>{.xml = u"autoSaveFlags"},
            F::Int<&SystemDatabaseData::supportSecondLanguage>{.xml = u"supportSecondLanguage"},
            F::Int<&SystemDatabaseData::defaultVisibleDistance>{.xml = u"defaultVisibleDistance", .readDefault = 1},
            // Optional: files without a selling-price formula keep their bytes.
            F::Int<&SystemDatabaseData::sellingPriceFormulaId>{
                .xml = u"sellingPriceFormulaId",
                .readDefault = -1,
                .writeIf = [](const SystemDatabaseData& data) { return data.sellingPriceFormulaId != -1; }},
        };
    }

private:
    std::u16string version;
    int32_t itemLimit = 8;
    int32_t autoSaveFlags = 0;
    bool supportSecondLanguage = false;
    int32_t defaultVisibleDistance = 1;
    // The formula of the selling price in the editor's system dialog; -1 for none.
    int32_t sellingPriceFormulaId = -1;
};

class SystemDatabase : public BaseDatabase {
public:
    static SystemDatabase& getInstance();
    std::u16string getTagName() const override { return u"System"; }
    std::unique_ptr<BaseDatabaseModel> createData() const override { return std::make_unique<SystemDatabaseData>(); }
    SystemDatabaseData* getSettings() const { return static_cast<SystemDatabaseData*>(get(0)); }
};

// Item slots of a character: 8 without a settings record or when its itemLimit is below 1, 16
// when it is above 16, else itemLimit. Every character slot loop uses it.
int getItemSlotCount();
// The settings record's default visible distance; 2 without a record.
int getDefaultVisibleDistance();
