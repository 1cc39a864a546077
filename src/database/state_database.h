#pragma once
// States: conditions a fighter can carry (cannot act, hit-point changes, failure rates, wearing
// off, death). States have no id: other records name a state by its index in the list.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"

class StateModel {
public:
    static constexpr size_t kDatRecordSize = 32;
    static constexpr int kMessageCount = 4;

    StateModel() = default;
    // One `.dat` record of kDatRecordSize bytes.
    explicit StateModel(std::span<const uint8_t> record);

    void readXml(const Element& element);
    // The text of the element "data" as the list file holds it.
    std::u16string writeXml() const;
    std::unique_ptr<Element> toElement() const;

    const std::u16string& getName() const { return name; }
    void setName(std::u16string_view text);
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    std::u16string getLocalizedName() const;
    std::u16string getOtherLanguageName() const;

    // Message 0..3 of the first (firstLanguage) or second language; empty out of range.
    std::u16string getMessage(int index, bool firstLanguage) const;
    void setMessage(int index, bool firstLanguage, std::u16string text);

    uint8_t getRecoverRateOnAttack() const { return recoverRateOnAttack; }
    void setRecoverRateOnAttack(uint8_t v) { recoverRateOnAttack = v; }
    uint8_t getRecoverRateOnAction() const { return recoverRateOnAction; }
    void setRecoverRateOnAction(uint8_t v) { recoverRateOnAction = v; }
    uint8_t getRecoverRateOnStep() const { return recoverRateOnStep; }
    void setRecoverRateOnStep(uint8_t v) { recoverRateOnStep = v; }
    uint8_t getFailureRateOnAttack() const { return failureRateOnAttack; }
    void setFailureRateOnAttack(uint8_t v) { failureRateOnAttack = v; }
    uint8_t getFailureRateOnMagic() const { return failureRateOnMagic; }
    void setFailureRateOnMagic(uint8_t v) { failureRateOnMagic = v; }
    uint8_t getFailureRateOnSkill() const { return failureRateOnSkill; }
    void setFailureRateOnSkill(uint8_t v) { failureRateOnSkill = v; }
    int8_t getHpChangeValueOnAction() const { return hpChangeValueOnAction; }
    void setHpChangeValueOnAction(int8_t v) { hpChangeValueOnAction = v; }
    int8_t getHpChangeRateOnAction() const { return hpChangeRateOnAction; }
    void setHpChangeRateOnAction(int8_t v) { hpChangeRateOnAction = v; }
    uint8_t getPriority() const { return priority; }
    void setPriority(uint8_t v) { priority = v; }
    uint8_t getActionRestriction() const { return actionRestriction; }
    void setActionRestriction(uint8_t v) { actionRestriction = v; }
    bool isDeathState() const { return deathState != 0; }
    void setDeathState(bool v) { deathState = v ? 1 : 0; }
    uint16_t getNextStateId() const { return nextStateID; }
    void setNextStateId(uint16_t v) { nextStateID = v; }
    uint16_t getBaseFee() const { return baseFee; }
    void setBaseFee(uint16_t v) { baseFee = v; }
    int32_t getIcon() const { return icon; }
    void setIcon(int32_t v) { icon = v; }
    uint8_t getRemovalConditions() const { return removalConditions; }
    void setRemovalConditions(uint8_t v) { removalConditions = v; }
    bool isRemovedAfterBattle() const { return (removalConditions & 1) != 0; }
    bool isRemovedInTown() const { return (removalConditions & 2) != 0; }

    // Every stored field once, in the order the element is written.
    static constexpr auto fields() {
        using F = RecordFields<StateModel>;
        return std::tuple{
            F::Int<&StateModel::icon>{.xml = u"icon", .readDefault = -1, .writeIf = [](const StateModel& s) { return s.icon >= 0; }},
            F::Text<&StateModel::name>{.xml = u"name", .dat = 0, .datBytes = 11, .limit = 10},
            F::Text<&StateModel::name2>{.xml = u"name2"},
            F::Int<&StateModel::recoverRateOnAction>{.xml = u"recoverRateOnAction", .dat = 15},
            F::Int<&StateModel::recoverRateOnAttack>{.xml = u"recoverRateOnAttack", .dat = 14},
            F::Int<&StateModel::recoverRateOnStep>{.xml = u"recoverRateOnStep", .dat = 16},
            F::Int<&StateModel::actionRestriction>{.xml = u"actionRestriction", .dat = 13},
            F::Int<&StateModel::failureRateOnAttack>{.xml = u"failureRateOnAttack", .dat = 17},
            F::Int<&StateModel::failureRateOnMagic>{.xml = u"failureRateOnMagic", .dat = 18},
            F::Int<&StateModel::failureRateOnSkill>{.xml = u"failureRateOnSkill", .dat = 19},
            F::Int<&StateModel::hpChangeRateOnAction>{.xml = u"hpChangeRateOnAction", .dat = 21},
            F::Int<&StateModel::hpChangeValueOnAction>{.xml = u"hpChangeValueOnAction", .dat = 20},
            F::Int<&StateModel::priority>{.xml = u"priority", .dat = 24},
            F::Int<&StateModel::nextStateID>{.xml = u"nextStateID", .dat = 26},
            F::Int<&StateModel::baseFee>{.xml = u"baseFee", .dat = 28},
            F::Int<&StateModel::removalConditions>{.xml = u"removalConditions", .dat = 12},
            F::Int<&StateModel::deathState>{.xml = u"deathState", .dat = 25, .store = Store::NonZeroIsOne},
        };
    }

private:
    std::u16string name;  // first language, at most 10 CP932 bytes
    uint8_t removalConditions = 0;
    uint8_t actionRestriction = 0;
    uint8_t recoverRateOnAttack = 0;
    uint8_t recoverRateOnAction = 0;
    uint8_t recoverRateOnStep = 0;
    uint8_t failureRateOnAttack = 0;
    uint8_t failureRateOnMagic = 0;
    uint8_t failureRateOnSkill = 0;
    int8_t hpChangeValueOnAction = 0;
    int8_t hpChangeRateOnAction = 0;
    uint8_t priority = 0;
    uint8_t deathState = 0;
    uint16_t nextStateID = 0;
    uint16_t baseFee = 0;

    std::u16string name2;
    std::array<std::array<std::u16string, kMessageCount>, 2> messages;  // [language][index]
    int32_t icon = -1;
};

class StateDatabase : public GameDataList<StateModel, StateDatabase> {
public:
    static constexpr const char16_t* kTagName = u"States";
    static StateDatabase& getInstance();

    // Whether the mask names a death state: bit n for n below the count, where state n counts
    // as death or n is 0.
    bool hasDeathState(uint16_t mask) const;
    // The index of the set state of the mask that shows: the highest priority, ties going to
    // the higher index, the search ending at a priority of 100; -1 for an empty mask.
    int getDominantState(int32_t mask) const;
};
