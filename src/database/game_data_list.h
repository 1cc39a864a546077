#pragma once
// The list template every database is an instance of: an owned, ordered list of records
// loaded from a UTF-16 XML file in the data folder or from a fixed-record `.dat` file, saved
// back as XML, found by id and repaired when ids are missing or duplicated.
//
// A list that could not be read (a file that exists but does not parse, a document without the
// list element, a `.dat` file with an error) is marked unread: `save` then refuses to write
// its file, so a broken or partly read file is never replaced by what little was read.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/base_database_model.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_writer.h"

namespace database_detail {

// Shows a message box titled with the maker's name.
void showDatabaseMessage(const std::u16string& text);

// Whether a list's load path names an XML file (else it names the `.dat` file).
bool namesXmlFile(const std::string& path);
// The file a list's load(path) reads: an XML path itself; for a `.dat` path tag + ".xml" when
// that file exists in the data folder, else the `.dat` file.
std::string listSourceFile(const std::string& path, std::u16string_view tag);

// Outcome of reading a list file.
enum class ReadStatus { Read, Absent, Failed };

// Loads data folder + fileName into the parser. Absent for a missing or empty file; Failed
// (after the reader's own report) for a file that cannot be read or does not parse.
ReadStatus loadListDocument(XMLParser& parser, const std::string& fileName);

// The list element of a document: the root when the tag is empty, else the first element named
// by the tag (the root itself or a descendant).
const Element* findListElement(const Element* start, std::u16string_view tag);

// Reads the `.dat` file data folder + path and hands each whole record to `record`. A missing
// file reads nothing. Reports the errors of the format once each (record size, truncated last
// record, a list without `.dat` form) and returns Failed after any of them.
ReadStatus readDatRecords(const std::string& path, size_t recordSize,
                          const std::function<void(std::span<const uint8_t>)>& record);

// Writes FF FE, the declaration, "<root>", one TAB-indented line per record text and
// "</root>" (CR LF line ends) to data folder + fileName, atomically. False (after a message)
// when the file cannot be written.
bool writeListFile(const std::string& fileName, std::u16string_view root,
                   const std::vector<std::u16string>& records);
// The same with the record texts made one at a time: `appendRecord(i, out)` appends the text
// of record i (of `count`) to out. No record text is kept once written.
bool writeListFile(const std::string& fileName, std::u16string_view root, size_t count,
                   const std::function<void(size_t, std::u16string&)>& appendRecord);

// Writes FF FE and the text as UTF-16LE to data folder + fileName (the folder is created),
// atomically. False (after a message naming the file and the reason) on failure.
bool writeDataFile(const std::string& fileName, std::u16string_view text);

// "<root>" CR LF, TAB + record text + CR LF per record, "</root>" CR LF, appended to out.
void appendListText(std::u16string& out, std::u16string_view root, const std::vector<std::u16string>& records);

// The root name of a saved list: the tag, else the file name before its last ".".
std::u16string listRootName(std::u16string_view tag, const std::string& fileName);

// Hands out the highest free id of firstId .. firstId + n - 1 to every record, visited from the
// last, whose id is below firstId or shared with another record.
template <class GetId, class SetId>
void fixIds(size_t n, int32_t firstId, GetId getId, SetId setId) {
    std::map<int64_t, int> counts;
    for (size_t i = 0; i < n; ++i) ++counts[getId(i)];
    // An id of the range, once taken, stays taken (a record leaves only an id below firstId or
    // one another record keeps), so the highest free id only moves down: one pass over the
    // range in all, however many records share an id.
    int64_t candidate = int64_t{firstId} + int64_t(n) - 1;
    auto taken = [&counts](int64_t id) {
        auto it = counts.find(id);
        return it != counts.end() && it->second > 0;
    };
    for (size_t i = n; i-- > 0;) {
        const int64_t id = getId(i);
        if (id >= firstId && counts[id] == 1) continue;
        if (counts[id] > 0) --counts[id];
        while (candidate >= firstId && taken(candidate)) --candidate;
        if (candidate < firstId) continue;
        counts[candidate] = 1;
        setId(i, static_cast<int32_t>(candidate));
    }
}

// The name of the record at position i of a list, "Null" outside the list (the label lists of
// the map editor and the script library show it).
template <class List>
std::u16string nameAt(const List& list, int i) {
    const auto* record = list.get(i);
    return record ? std::u16string(record->getName()) : std::u16string(u"Null");
}

// The id of the record at position i of a list, -1 outside the list.
template <class List>
int idAt(const List& list, int i) {
    const auto* record = list.get(i);
    return record ? int(record->getId()) : -1;
}

}  // namespace database_detail

// Records read their element through the base's virtuals when they are `BaseDatabaseModel`s,
// otherwise through their own `readXml` and `writeXml`.
template <class Model>
concept DatabaseRecord = std::derived_from<Model, BaseDatabaseModel>;

template <class Model>
concept DatRecord = requires { { Model::kDatRecordSize } -> std::convertible_to<size_t>; };

template <class Model, class List>
class GameDataList {
public:
    GameDataList() = default;
    GameDataList(const GameDataList&) = delete;
    GameDataList& operator=(const GameDataList&) = delete;
    virtual ~GameDataList() { clear(); }

    // Position of the record with that id; the template's ids are positions.
    virtual int indexOf(int id) const { return id; }

    // Reads tag + ".xml" when the path names no XML file and that file exists, else the `.dat`
    // file of the path; an XML path is read as it is. Pads to minCount default records, then
    // repairs the ids (repairIds).
    virtual bool load(const std::string& path, int minCount) {
        fileName = path;
        clear();
        unreadSource.clear();
        bool result = false;
        if (database_detail::namesXmlFile(path)) {
            result = readXmlFile(path, minCount);
        } else {
            fileName = toMultiByte(getTagName()) + ".xml";
            const std::string source = database_detail::listSourceFile(path, getTagName());
            result = source == path ? readDatFile(path, minCount) : readXmlFile(source, minCount);
        }
        repairIds();
        return result;
    }

    // Reads the records from the list element found in (or at) the given element and pads to
    // minCount; the ids stay as read (a save file's sections, records pasted or imported).
    virtual bool readXml(const Element* root, int minCount) {
        fileName.clear();
        clear();
        unreadSource.clear();
        return readXmlElement(getTagName(), root, minCount);
    }

    // The game's road for its packed archive: readXml, then the id repair of load (repairIds),
    // so that a list gives the same records from the archive as from its file. (Padding
    // records are made with id 0: unrepaired, a look-up of id 0 from the last record would
    // answer one of them instead of record 0.)
    bool readArchived(const Element* root, int minCount) {
        const bool result = readXml(root, minCount);
        repairIds();
        return result;
    }

    virtual bool save() {
        if (fileName.empty()) {
            const std::u16string tag = getTagName();
            if (tag.empty()) {
                database_detail::showDatabaseMessage(u"Exception: database fileName and tagName are empty.");
                return false;
            }
            fileName = toMultiByte(tag) + ".xml";
        }
        if (!unreadSource.empty()) {
            database_detail::showDatabaseMessage(u"Exception: " + toWide(unreadSource) +
                                                 u" could not be read completely, so " +
                                                 toWide(GameDataIO::getInstance().getDataFolder() + fileName) +
                                                 u" is not written.");
            return false;
        }
        return writeXmlFile(fileName);
    }

    static std::u16string getTagName() { return List::kTagName; }
    // Shortcuts to the list's program-wide instance (`List::getInstance()`).
    static int getCount() { return List::getInstance().size(); }
    static bool loadList(const std::string& path, int minCount) {
        return List::getInstance().load(path, minCount);
    }
    const std::string& getFileName() const { return fileName; }
    // Whether the last load or readXml failed on an existing file (save then refuses).
    bool isUnread() const { return !unreadSource.empty(); }
    // The data folder path of the file the last load could not read; empty when all went well.
    const std::string& getUnreadSource() const { return unreadSource; }

    void clear() {
        records.clear();
        invalidateLookup();
    }
    int size() const { return static_cast<int>(records.size()); }
    Model* get(int i) const { return i >= 0 && i < size() ? records[size_t(i)].get() : nullptr; }
    Model* getById(int id) const { return get(indexOf(id)); }

    void fixIds(int32_t firstId) {
        database_detail::fixIds(
            records.size(), firstId, [this](size_t i) { return int64_t{records[i]->getId()}; },
            [this](size_t i, int32_t id) { records[i]->setId(id); });
        invalidateLookup();
    }
    // The by-id look-up caches positions; code that changes a record's id in place calls this.
    void invalidateLookup() const { lookupState = LookupState::Stale; }

    // Inserts before position i when i is below size(), else appends.
    void insert(std::unique_ptr<Model> record, int i) {
        if (!record) throw std::logic_error("data != NULL");
        if (i >= 0 && i < size()) records.insert(records.begin() + i, std::move(record));
        else records.push_back(std::move(record));
        invalidateLookup();
    }
    bool remove(int i) {
        if (i < 0 || i >= size()) return false;
        records.erase(records.begin() + i);
        invalidateLookup();
        return true;
    }
    void move(int from, int to) {
        if (from == to || from < 0 || to < 0 || from >= size() || to >= size()) return;
        auto record = std::move(records[size_t(from)]);
        records.erase(records.begin() + from);
        records.insert(records.begin() + to, std::move(record));
        invalidateLookup();
    }
    // Replaces the record at index (below size()); the displaced record is destroyed.
    void set(int index, std::unique_ptr<Model> record) {
        if (index < 0 || index >= size()) throw std::logic_error("index < size()");
        if (!record) throw std::logic_error("data != NULL");
        records[size_t(index)] = std::move(record);
        invalidateLookup();
    }

    // Texts of the records as the list file holds them (one element text each).
    std::vector<std::u16string> recordTexts() const {
        std::vector<std::u16string> texts;
        texts.reserve(records.size());
        for (const auto& record : records) texts.push_back(recordText(*record));
        return texts;
    }

    // The list block of the archived database document and of "Types.xml".
    std::u16string writeListText() const {
        std::u16string text;
        database_detail::appendListText(text, getTagName(), recordTexts());
        return text;
    }

    // The list as one element named by the tag with a child element per record, in list order
    // (the sections of the save file are written this way).
    std::unique_ptr<Element> toListElement() const {
        auto list = std::make_unique<Element>(getTagName());
        for (const auto& record : records) {
            if constexpr (DatabaseRecord<Model>) list->appendChild(record->toXmlElement());
            else list->appendChild(record->toElement());
        }
        return list;
    }

    static std::u16string recordText(const Model& record) {
        std::u16string text;
        appendRecordText(record, text);
        return text;
    }
    // recordText appended to out: records that write their text directly do, the others
    // through their element.
    static void appendRecordText(const Model& record, std::u16string& out) {
        if constexpr (DatabaseRecord<Model>) {
            if (!record.appendXmlText(out)) appendElementXml(out, *record.toXmlElement(), nullptr);
        } else {
            out += record.writeXml();
        }
    }

protected:
    // Runs at the end of load and readArchived, after the padding. Lists whose records carry
    // ids of their own override it (fixIds or repairZeroIds); the template's ids are positions.
    virtual void repairIds() {}

    // After a load: record 0 gets id 0, and every later record still at id 0 whose position is
    // no record's id takes its position as id (lists whose records may carry id 0 by mistake).
    // (Lists that find ids with indexOfFromLast: "no record's id" is looked up in one set of the
    // ids, kept as they change, not in a look-up rebuilt after every repair.)
    void repairZeroIds() {
        if (records.empty()) return;
        records[0]->setId(0);
        std::unordered_set<int64_t> ids;
        ids.reserve(records.size());
        for (const auto& record : records) ids.insert(int64_t{record->getId()});
        for (int i = 1; i < size(); ++i)
            if (records[size_t(i)]->getId() == 0 && !ids.contains(i)) {
                records[size_t(i)]->setId(i);
                ids.insert(i);
            }
        invalidateLookup();
    }

    // The position of the last record with that id, or -1: the look-up of lists whose ids need
    // not equal positions. Rules look records up by id all the time, so the positions are kept
    // in a table by id, rebuilt after every change of the list (a hit is checked against the
    // record's id as well); lists with very sparse ids are scanned.
    int indexOfFromLast(int id) const {
        if (lookupState == LookupState::Stale) buildLookup();
        if (lookupState == LookupState::Table) {
            const int64_t slot = int64_t{id} - lookupBase;
            if (slot < 0 || slot >= static_cast<int64_t>(lookup.size())) return -1;
            const int index = lookup[size_t(slot)];
            if (index < 0 || (index < size() && records[size_t(index)]->getId() == id)) return index;
            buildLookup();  // an id changed in place: look again from scratch
        }
        for (int i = size() - 1; i >= 0; --i)
            if (int64_t{records[size_t(i)]->getId()} == id) return i;
        return -1;
    }

    bool readXmlFile(const std::string& name, int minCount) {
        if (!records.empty()) throw std::logic_error("datas.empty()");
        // The records are read while the file is parsed, each as soon as its element is
        // complete, so the whole list never stands as a tree beside the records.
        XMLParser parser;
        RecordReader reader(*this);
        parser.setRecordSink(getTagName(), &reader);
        const auto status = database_detail::loadListDocument(parser, name);
        bool ok = true;
        if (status == database_detail::ReadStatus::Read) {
            const Element* list = database_detail::findListElement(parser.getRootElement(), getTagName());
            if (!list) {
                clear();
                markUnread(name);
                return false;
            }
        } else {
            clear();
            if (status == database_detail::ReadStatus::Failed) {
                markUnread(name);
                ok = false;
            }
        }
        invalidateLookup();
        pad(minCount);
        return ok;
    }

    bool readXmlElement(std::u16string_view tag, const Element* element, int minCount) {
        if (!records.empty()) throw std::logic_error("datas.empty()");
        if (tag.empty() || !element) return false;
        const Element* list = element->findElement(std::u16string(tag));
        if (!list) return false;
        readChildren(*list);
        pad(minCount);
        return true;
    }

    bool readDatFile(const std::string& path, int minCount) {
        if (!records.empty()) throw std::logic_error("datas.empty()");
        size_t recordSize = 0;
        if constexpr (DatRecord<Model>) recordSize = Model::kDatRecordSize;
        const auto status = database_detail::readDatRecords(path, recordSize, [this](std::span<const uint8_t> bytes) {
            if constexpr (DatRecord<Model>) records.push_back(std::make_unique<Model>(bytes));
            else (void)this, (void)bytes;  // lists without a `.dat` form read no records
        });
        pad(minCount);
        if (status == database_detail::ReadStatus::Failed) {
            markUnread(path);
            return false;
        }
        return true;
    }

    bool writeXmlFile(const std::string& name) {
        return database_detail::writeListFile(name, database_detail::listRootName(getTagName(), name), records.size(),
                                              [this](size_t i, std::u16string& out) { appendRecordText(*records[i], out); });
    }

    static std::unique_ptr<Model> readRecord(const Element& element) {
        auto record = std::make_unique<Model>();
        if constexpr (DatabaseRecord<Model>) record->fromXmlElement(element);
        else record->readXml(element);
        return record;
    }

    void readChildren(const Element& list) {
        for (const Element* child = list.getFirstChild(); child; child = child->getNextSibling())
            if (child->isElementNode()) records.push_back(readRecord(*child));
        invalidateLookup();
    }

    // Appends each record the parser hands over.
    class RecordReader final : public XmlRecordSink {
    public:
        explicit RecordReader(GameDataList& list) : list(list) {}
        void restart() override { list.records.clear(); }
        void record(const Element& element) override { list.records.push_back(readRecord(element)); }

    private:
        GameDataList& list;
    };

    void pad(int minCount) {
        while (size() < minCount) records.push_back(std::make_unique<Model>());
        invalidateLookup();
    }

    void markUnread(const std::string& name) { unreadSource = GameDataIO::getInstance().getDataFolder() + name; }

    std::vector<std::unique_ptr<Model>> records;

private:
    enum class LookupState { Stale, Table, Scan };
    void buildLookup() const {
        lookup.clear();
        lookupState = LookupState::Scan;
        if (records.empty()) return;
        int64_t low = records[0]->getId(), high = low;
        for (const auto& record : records) {
            low = std::min<int64_t>(low, record->getId());
            high = std::max<int64_t>(high, record->getId());
        }
        if (high - low > 4 * static_cast<int64_t>(records.size()) + 1024) return;
        lookupBase = low;
        lookup.assign(size_t(high - low + 1), -1);
        for (size_t i = 0; i < records.size(); ++i) lookup[size_t(records[i]->getId() - low)] = static_cast<int>(i);
        lookupState = LookupState::Table;
    }

    mutable std::vector<int> lookup;
    mutable int64_t lookupBase = 0;
    mutable LookupState lookupState = LookupState::Stale;
    std::string fileName;
    std::string unreadSource;  // the data file that failed to read; empty when all went well
};
