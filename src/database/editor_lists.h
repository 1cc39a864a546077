#pragma once
// The lists the editor's message, NPC (npc_list.h), script, marker and version-control dialogs edit and the
// game reads: message table, non-player characters, scripts, novel scripts, formulas, markers
// and item-ID version controls. None has a `.dat` form; each finds records by searching its ids
// from the last record and repairs its ids on load.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "database/game_data_list.h"
#include "database/npc_list.h"
#include "foundation/base_database_model.h"

// A list whose load and readArchived end with fixIds(FirstId) and whose ids are searched from
// the last record.
template <class Model, class List, int FirstId>
class RepairedList : public GameDataList<Model, List> {
public:
    int indexOf(int id) const override { return this->indexOfFromLast(id); }

protected:
    void repairIds() override { this->fixIds(FirstId); }
};

// One entry of the message table: a name (its key) and a text in each data language, written
// as an element "message" with two CDATA children.
class MessageTableData : public BaseDatabaseModel {
public:
    std::u16string getName(int language) const override;
    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;
    const std::u16string& getMessage(int index) const { return message[index == 0 ? 0 : 1]; }
    void setMessage(int index, std::u16string text) { message[index == 0 ? 0 : 1] = std::move(text); }

private:
    std::array<std::u16string, 2> message;
};

class MessageTable : public RepairedList<MessageTableData, MessageTable, 0> {
public:
    static constexpr const char16_t* kTagName = u"MessageTable";
    static MessageTable& getInstance();
};

// A record holding one text (a script, a novel script, a formula) as a CDATA child of "data".
class TextDatabaseModel : public BaseDatabaseModel {
public:
    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;

protected:
    std::u16string text;
};

class ScriptData : public TextDatabaseModel {
public:
    const std::u16string& getScript() const { return text; }
    void setScript(std::u16string script) { text = std::move(script); }
};

class NovelScriptData : public TextDatabaseModel {
public:
    const std::u16string& getScript() const { return text; }
    void setScript(std::u16string script) { text = std::move(script); }
};

class FormulaData : public TextDatabaseModel {
public:
    const std::u16string& getFormula() const { return text; }
    void setFormula(std::u16string formula) { text = std::move(formula); }
};

class ScriptDatabase : public RepairedList<ScriptData, ScriptDatabase, 0> {
public:
    static constexpr const char16_t* kTagName = u"Scripts";
    static ScriptDatabase& getInstance();
};

class NovelScriptDatabase : public RepairedList<NovelScriptData, NovelScriptDatabase, 0> {
public:
    static constexpr const char16_t* kTagName = u"NovelScripts";
    static NovelScriptDatabase& getInstance();
};

class FormulaDatabase : public RepairedList<FormulaData, FormulaDatabase, 1> {
public:
    static constexpr const char16_t* kTagName = u"Formulas";
    static FormulaDatabase& getInstance();
};

// A named background colour (0x00BBGGRR; 0 is no colour) with which rows of any database are
// tagged; written "#rrggbb".
class MarkerModel : public BaseDatabaseModel {
public:
    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;
    uint32_t getBackgroundColor() const { return backgroundColor; }
    void setBackgroundColor(uint32_t colour) { backgroundColor = colour; }
    bool hasColor() const { return backgroundColor != 0; }

    // "#" and six hexadecimal digits, red first, as 0x00BBGGRR; anything else 0.
    static uint32_t parseColor(std::u16string_view text);
    static std::u16string formatColor(uint32_t colour);

private:
    uint32_t backgroundColor = 0;
};

class MarkerDatabase : public RepairedList<MarkerModel, MarkerDatabase, 1> {
public:
    static constexpr const char16_t* kTagName = u"Markers";
    static MarkerDatabase& getInstance();
};

// A target version name and the table from old item ids to new ones for saved games of that
// version.
class VersionControlModel : public BaseDatabaseModel {
public:
    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;
    const std::u16string& getTargetVersionName() const { return targetVersionName; }
    void setTargetVersionName(std::u16string name) { targetVersionName = std::move(name); }
    std::map<int32_t, int32_t>& getItemIdCorrespondenceTable() { return itemIdCorrespondenceTable; }
    const std::map<int32_t, int32_t>& getItemIdCorrespondenceTable() const { return itemIdCorrespondenceTable; }

    // "old:new" pairs joined by ","; digits accumulate (stopping at 2^31 - 1), ":" ends the old
    // id, "," or the last character stores the pair, every other character is skipped.
    static std::map<int32_t, int32_t> parseTable(std::u16string_view text);
    static std::u16string formatTable(const std::map<int32_t, int32_t>& table);

private:
    std::u16string targetVersionName;
    std::map<int32_t, int32_t> itemIdCorrespondenceTable;
};

class VersionControlDatabase : public RepairedList<VersionControlModel, VersionControlDatabase, 1> {
public:
    static constexpr const char16_t* kTagName = u"VersionControls";
    static VersionControlDatabase& getInstance();
};

// Lookups of the choosers and panes on the list singletons. Names are in the current data
// language ("Null" for a position not below the count); ids -1 and positions -1 when absent.
std::u16string getMessageTableName(int index);
int getMessageTableId(int index);
int getMessageTableIndexById(int id);
bool loadScriptDatabase(const std::string& path, int minCount);
bool loadNovelScriptDatabase(const std::string& path, int minCount);
bool loadFormulaDatabase(const std::string& path, int minCount);
int getScriptIdAt(int index);
int getScriptIndexById(int id);
std::u16string getScriptNameAt(int index);
// The script's name as the game shows it: in the current data language, or the other
// language's when that one is empty; "Null" for a position not below the count.
std::u16string getScriptName(int index);
int getNovelScriptIdAt(int index);
int getNovelScriptIndexById(int id);
std::u16string getNovelScriptNameAt(int index);
NovelScriptData* getNovelScriptById(int id);
int getFormulaIdAt(int index);
int getFormulaIndexById(int id);

// The message table's paste filter: a backslash takes the next character as its pair, and a
// space pair loses its space ("\ n" gives "\n"; "\\ n" keeps its space; a last backslash
// stays).
std::u16string removeSpaceAfterBackslash(std::u16string_view text);
