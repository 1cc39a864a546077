#pragma once
// The fields of one NPC message inside the message pane: id, names, type, "Memorizable", the
// battle music and enemy of an On Fight message, the flag test, the gold of an On Give Gold
// message and the items of an On Give Item message. The pane holds no message: the message
// pane fills its controls and reads them back. Every edit goes to the message pane as a
// WM_COMMAND whose sender is the control that changed (the flag test: its own pane). Rows that
// do not belong to the shown type are hidden; the row captions are painted.
#include <string>

#include "database/npc_list.h"
#include "editor/database/audio_pane.h"
#include "editor/text/text_field.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

// "%03d: name" (index 0-based, the name in the editor's code page): the entries of the NPC
// dialog's enemy and item choices.
std::string npcChoiceText(int index, const std::u16string& name);

// "Default" (the NPC's own enemy), then "%03d: name" for every enemy in list order.
class EnemyComboBox : public toolkit::ComboBoxLight {
public:
    ~EnemyComboBox() override;
    // Refills the entries and keeps the selected position (0 when none).
    void refill();
    // The id of the chosen enemy; -1 for "Default" or no selection.
    int getEnemyId();
    // Selects the enemy of that id, "Default" for -1, nothing for an id no enemy has. True when
    // the id is shown as it is (-1, or an enemy of the list).
    bool setEnemyId(int id);
};

class NpcMessagePropertyPane : public toolkit::GroupComponent {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 240;
    static constexpr int kMaxId = 9999;
    static constexpr int kMaxGold = 99999999;
    // "Duplicate ID" is painted in light red (0x00BBGGRR).
    static constexpr COLORREF kDuplicateColor = 0x5050FF;

    // Answers id when at most one message of the NPC has it, else a free id.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual int getUniqueId(int id) = 0;
    };

    // The flag test (condition 10): "Flag" box, the flag, "＝" and the value 0..255.
    class FlagConditionPane : public toolkit::GroupComponent {
    public:
        static constexpr int kMaxValue = 255;
        ~FlagConditionPane() override;
        bool onCreate() override;
        bool onCommand(toolkit::HWND control, int id, int code) override;
        // Condition 10 into the controls; a flag no entry shows, or a value outside 0..255,
        // is kept by the next store until the author changes that control.
        void showData(const NPC::Message& message);
        void storeData(NPC::Message& message);
        void updateEnabled();

        toolkit::CheckBox& getCheckBox() { return checkBox; }
        toolkit::ComboBoxLight& getFlagCombo() { return flagCombo; }
        toolkit::ComboBoxLight& getOperatorCombo() { return operatorCombo; }
        toolkit::UpDownTextField& getValueField() { return valueField; }

    private:
        toolkit::CheckBox checkBox;
        toolkit::ComboBoxLight flagCombo;
        toolkit::ComboBoxLight operatorCombo;
        toolkit::UpDownTextField valueField;
        bool filling = false;
        bool flagHeld = false;
        bool valueHeld = false;
        int storedFlagId = 0;
        int storedValue = 0;
    };

    explicit NpcMessagePropertyPane(Listener& listener);
    ~NpcMessagePropertyPane() override;

    bool onCreate() override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    void paint(Graphics& g) override;
    // Gold only for On Give Gold, give and take only for On Give Item, enemy and battle music
    // only for On Fight (by the type combo).
    void updateVisibility();
    int getMessageId() { return idField.getIntValue(); }
    void setMessageId(int id) { idField.setValue(id); }
    // The painted caption of the id row: "ID", or "Duplicate ID" while another message has it.
    std::string getIdCaption();
    // The row caption painted at the control of that key ("name", "type", "enemy", "bgm",
    // "give", "take", "gold"); empty while the control is hidden.
    std::string getRowCaption(const std::string& key);

    toolkit::UpDownTextField& getIdField() { return idField; }
    TextField& getNameField(int language) { return nameFields[language == 0 ? 0 : 1]; }
    toolkit::ComboBoxLight& getTypeCombo() { return typeCombo; }
    toolkit::CheckBox& getMemorizableBox() { return memorizableBox; }
    Xml::AudioPane& getBgmPane() { return bgmPane; }
    EnemyComboBox& getEnemyCombo() { return enemyCombo; }
    FlagConditionPane& getFlagPane() { return flagPane; }
    toolkit::UpDownTextField& getGoldField() { return goldField; }
    toolkit::ComboBoxLight& getGiveCombo() { return giveCombo; }
    toolkit::ComboBoxLight& getTakeCombo() { return takeCombo; }

private:
    void forward(toolkit::HWND sender, int id, int code);

    Listener& listener;
    toolkit::UpDownTextField idField;
    TextField nameFields[2];
    toolkit::ComboBoxLight typeCombo;
    toolkit::CheckBox memorizableBox;
    Xml::AudioPane bgmPane;
    EnemyComboBox enemyCombo;
    FlagConditionPane flagPane;
    toolkit::UpDownTextField goldField;
    toolkit::ComboBoxLight giveCombo;
    toolkit::ComboBoxLight takeCombo;
};

}  // namespace editor
