/*
 * Converts flags to and from XML and saves the flag manager's table straight to disk. The save
 * builds a fresh document from the table's cells and takes only the second name from the loaded
 * flags, so the shared database must still hold them when it runs; it does not update that
 * database. Cells are text, and both the save and the search for a free id read them through one
 * helper.
 */
#include "database/flag_database.h"

#include <algorithm>

#include "foundation/data_file_lookup.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "platform/path_resolver.h"

std::unique_ptr<Element> FlagModel::toElement() const {
    auto element = makeFieldElement(*this, fields());
    element->setName(u"Flag");
    element->setShortEmptyTag(false);
    if (!name2.empty()) element->setAttribute(u"name2", name2);
    return element;
}

void FlagModel::readXml(const Element& element) {
    readXmlFields(*this, element, fields());
    name2 = element.getAttribute(u"name2", u"");
}

std::u16string FlagModel::writeXml() const { return toElement()->writeElement(); }

FlagDatabase& FlagDatabase::getInstance() {
    static FlagDatabase instance;
    return instance;
}

void FlagDatabase::repairIds() { fixIds(0); }

std::u16string getFlagName(int index) { return FlagDatabase::getInstance().getNameAt(index); }

namespace {

// The leading decimal of a cell, as the table reads its id cells (saturated; 0 without digits).
int cellInteger(const std::u16string& cell) {
    // A throwaway element lends its attribute parser, so a cell and a file attribute are read by
    // the same rules.
    Element holder(u"cell");
    holder.setAttribute(u"v", cell);
    return holder.getIntAttribute(u"v", 0);
}

}  // namespace

bool writeFlagTable(const std::vector<FlagTableRow>& rows) {
    FlagDatabase& flags = FlagDatabase::getInstance();
    const std::string fileName = flags.getFileName().empty() ? std::string("FlagList.xml") : flags.getFileName();
    const std::filesystem::path target = GameDataIO::getInstance().pathForWrite(fileName);
    // This check and the next come before the document is built, so a refused save touches neither
    // folder nor file.
    if (flags.isUnread()) {
        database_detail::showDatabaseMessage(u"Exception: " + toWide(flags.getUnreadSource()) +
                                             u" could not be read completely, so " + toWide(target.string()) +
                                             u" is not written.");
        return false;
    }
    if (const auto refusal = dataFileWriteRefusal(target)) {
        database_detail::showDatabaseMessage(toWide(*refusal + "; it was not written."));
        return false;
    }
    auto root = std::make_unique<Element>(u"FlagList");
    for (const FlagTableRow& row : rows) {
        auto flag = std::make_unique<Element>(u"Flag");
        flag->setIntAttribute(u"id", cellInteger(row.idCell));
        flag->setAttribute(u"name", row.nameCell);
        // Only the exact text "false" gives 0; an empty cell or "False" gives 1.
        flag->setAttribute(u"value", row.valueCell == u"false" ? u"0" : u"1");
        if (const FlagModel* loaded = flags.getById(cellInteger(row.idCell)); loaded && !loaded->getName2().empty())
            flag->setAttribute(u"name2", loaded->getName2());
        root->appendChild(std::move(flag));
    }
    XMLParser document;
    document.setRootElement(std::move(root));
    std::error_code error;
    // create_directories is true only when it made a folder, so an existing one causes no change
    // notice.
    if (std::filesystem::create_directories(target.parent_path(), error)) platform::noteFilesChanged();
    if (!document.saveAs(target)) {
        database_detail::showDatabaseMessage(u"Exception: " + toWide(target.string()) + u" could not be written.");
        return false;
    }
    platform::noteFilesChanged();
    return true;
}

int nextFlagId(const std::vector<FlagTableRow>& rows) {
    std::vector<int> used;
    used.reserve(rows.size());
    for (const FlagTableRow& row : rows) used.push_back(cellInteger(row.idCell));
    std::sort(used.begin(), used.end());
    // Walks the sorted ids: for 0, 1, 1, 3 the candidate goes to 1, then 2, the repeated 1 is
    // passed over, and 3 ends the search with 2. Negative ids are passed over too, and no rows
    // give 0.
    int candidate = 0;
    for (const int id : used)
        if (id == candidate) ++candidate;
        else if (id > candidate) break;
    return candidate;
}
