/*
 * Holds one event-floor kind as plain values behind getters and setters, and the shared list of
 * such kinds. A static field list ties the values to their XML attributes, while the two scripts
 * stay out of it and are handled by the read and write methods themselves. Reading and building
 * the element are virtual, so a derived kind can extend both, and the text form follows along
 * because it is made from the element.
 */
#pragma once
// Event-floor kinds ("EventFloor.xml"): how events of a kind look and behave, and the script
// texts put before and after each event's own script.
#include <cstdint>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"

class MyrFloorData {
public:
    MyrFloorData() = default;
    // Virtual because the class is open to derivation and may be destroyed through a pointer to
    // this base.
    virtual ~MyrFloorData() = default;

    // Reads the attributes, then the first two CDATA children as the scripts (a missing one
    // leaves its script unchanged).
    virtual void readXml(const Element& element);
    // Attributes, then two CDATA children (always both).
    virtual std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;

    const std::u16string& getName() const { return name; }
    // The text setters take their argument by value and move it in, so handing over a temporary
    // costs no copy.
    void setName(std::u16string v) { name = std::move(v); }
    const std::u16string& getTexture() const { return texture; }
    void setTexture(std::u16string v) { texture = std::move(v); }
    const std::u16string& getSprite() const { return sprite; }
    void setSprite(std::u16string v) { sprite = std::move(v); }
    const std::u16string& getScriptBefore() const { return scriptBefore; }
    void setScriptBefore(std::u16string v) { scriptBefore = std::move(v); }
    const std::u16string& getScriptAfter() const { return scriptAfter; }
    void setScriptAfter(std::u16string v) { scriptAfter = std::move(v); }
    bool isDark() const { return dark; }
    void setDark(bool v) { dark = v; }
    bool isWarp() const { return warp; }
    void setWarp(bool v) { warp = v; }
    bool isVisible2D() const { return visibility2D; }
    void setVisible2D(bool v) { visibility2D = v; }
    bool isVisible3D() const { return visibility3D; }
    void setVisible3D(bool v) { visibility3D = v; }
    bool isShowingDetails() const { return showingDetails; }
    void setShowingDetails(bool v) { showingDetails = v; }
    bool isSyncWithLayer1() const { return syncWithLayer1; }
    void setSyncWithLayer1(bool v) { syncWithLayer1 = v; }
    int32_t getDisplayPosition() const { return displayPosition; }
    void setDisplayPosition(int32_t v) { displayPosition = v; }
    bool isUseEditDialog() const { return useEditDialog; }
    void setUseEditDialog(bool v) { useEditDialog = v; }
    bool isTreasureBox() const { return treasurebox; }
    void setTreasureBox(bool v) { treasurebox = v; }

    // A new attribute needs a member and an entry in this tuple; without the entry it is neither
    // read nor written.
    static constexpr auto fields() {
        using F = RecordFields<MyrFloorData>;
        // Given to each bool entry below; displayPosition, a real number, goes without it.
        constexpr Store flag = Store::NonZeroIsOne;
        return std::tuple{
            F::Text<&MyrFloorData::name>{.xml = u"name"},
            F::Text<&MyrFloorData::texture>{.xml = u"texture"},
            F::Text<&MyrFloorData::sprite>{.xml = u"sprite"},
            F::Int<&MyrFloorData::dark>{.xml = u"dark", .store = flag},
            F::Int<&MyrFloorData::warp>{.xml = u"warp", .store = flag},
            F::Int<&MyrFloorData::visibility2D>{.xml = u"visibility2D", .store = flag},
            F::Int<&MyrFloorData::visibility3D>{.xml = u"visibility3D", .store = flag},
            F::Int<&MyrFloorData::showingDetails>{.xml = u"showingDetails", .store = flag},
            F::Int<&MyrFloorData::syncWithLayer1>{.xml = u"syncWithLayer1", .store = flag},
            F::Int<&MyrFloorData::displayPosition>{.xml = u"displayPosition"},
            F::Int<&MyrFloorData::useEditDialog>{.xml = u"useEditDialog", .store = flag},
            F::Int<&MyrFloorData::treasurebox>{.xml = u"treasurebox", .store = flag},
        };
    }

private:
    std::u16string name;
    // Both scripts travel as CDATA children, this one first; their order in the element is what
    // tells them apart.
    std::u16string scriptBefore;
    std::u16string scriptAfter;
    std::u16string texture;
    std::u16string sprite;
    // A kind made in code starts visible in 2D and 3D and with the edit dialog on; the other flags
    // start off.
    bool visibility2D = true;
    bool showingDetails = false;
    bool visibility3D = true;
    bool syncWithLayer1 = false;
    bool dark = false;
    bool useEditDialog = true;
    bool treasurebox = false;
    bool warp = false;
    int32_t displayPosition = 0;
};

// The kinds carry no id, so this list adds no id lookup or id repair of its own.
class MyrFloorList : public GameDataList<MyrFloorData, MyrFloorList> {
public:
    static constexpr const char16_t* kTagName = u"EventFloor";
    static MyrFloorList& getInstance();
};

// A CDATA text as stored: the writer turns "]]>" into "]]&gt;", and this turns it back.
std::u16string restoreCDataText(std::u16string text);
