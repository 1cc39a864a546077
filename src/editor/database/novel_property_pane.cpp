/*
 * Builds the attribute rows of the novel tag builder and turns their values into the text of a
 * tag. Each row pairs an attribute name with an editor; list rows offer references to messages,
 * strings or formulas, and the script row switches between a chosen script and typed code. Getting
 * the tag text rebuilds the element, collects the visible rows' values and hands them to the
 * markup functions, which may refuse. The pane listens to the message table dialog from
 * construction to destruction, so its text lists follow a changed table.
 */
#include "editor/database/novel_property_pane.h"

#include <QComboBox>
#include <QWidget>
#include <algorithm>
#include <filesystem>

#include "database/editor_lists.h"
#include "editor/database/tag_rows.h"
#include "editor/database/formula_database_dialog.h"
#include "editor/database/number_unit_field.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "toolkit/dialog.h"
#include "toolkit/text_area.h"

#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

// ---- OptionalTextField ----

NovelPropertyPane::OptionalTextField::OptionalTextField() : TextEditor(std::string()) {}

bool NovelPropertyPane::OptionalTextField::onCreate() {
    const bool result = TextEditor::onCreate();
    setSingleLineMode();
    return result;
}

// Keeps the content on one line without losing the breaks: each line feed becomes a backslash
// followed by "n", and carriage returns are dropped. A CR LF pair therefore yields one escape, not
// two.
void NovelPropertyPane::OptionalTextField::filterSingleLineText(std::u16string& text) const {
    std::u16string filtered;
    filtered.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\r') continue;
        if (c == u'\n') filtered += u"\\n";
        else filtered += c;
    }
    text = std::move(filtered);
}

bool NovelPropertyPane::OptionalTextField::onSetFocus(HWND previous) {
    const bool result = TextEditor::onSetFocus(previous);
    // The range 0 to -1 selects the whole text. It is posted rather than sent, so it is handled
    // after the current focus message and is not undone by it.
    postMessage(getHWND(), EM_SETSEL, 0, static_cast<LPARAM>(-1));
    return result;
}

// ---- ScriptTagPane ----

NovelPropertyPane::ScriptTagPane::ScriptTagPane() = default;
NovelPropertyPane::ScriptTagPane::~ScriptTagPane() = default;

bool NovelPropertyPane::ScriptTagPane::onCreate() {
    GroupComponent::onCreate();
    // The caption goes in before the window is made, so the chooser's first layout already leaves
    // room for it.
    chooser.setCaption("src");
    chooser.create(m_hWnd);
    chooser.addChangeListener(this);
    scriptEditor.create(m_hWnd);
    layout();
    return false;
}

LRESULT NovelPropertyPane::ScriptTagPane::forwardSize(WPARAM, LPARAM) {
    layout();
    return 0;
}

void NovelPropertyPane::ScriptTagPane::setBounds(int x, int y, int width, int height) {
    GroupComponent::setBounds(x, y, width, height);
    layout();
}

void NovelPropertyPane::ScriptTagPane::layout() {
    if (!chooser.getHWND() || !scriptEditor.getHWND()) return;
    chooser.setBounds(0, 0, getWidth(), 20);
    scriptEditor.setBounds(0, 20, getWidth(), std::max(getHeight() - 20, 0));
}

void NovelPropertyPane::ScriptTagPane::stateChanged(ChangeEvent event) {
    if (event.getSource() != &chooser) return;
    // Typed code counts only while no valid script is chosen, so the code editor is shown just
    // then. getScriptValue uses the same test, which keeps the visible field and the value in
    // agreement.
    scriptEditor.setVisible(!chooser.hasValidScript());
}

bool NovelPropertyPane::ScriptTagPane::hasScriptSource() { return chooser.hasValidScript(); }

std::u16string NovelPropertyPane::ScriptTagPane::getScriptValue() {
    return hasScriptSource() ? chooser.getSelectedScriptName() : scriptEditor.getDocumentText();
}

// ---- reference lists ----

void refillKeepingText(ComboBox& combo, const std::function<void(ComboBox&)>& fill) {
    // The text is saved before the list is emptied. Afterwards it is matched against the new items
    // by exact text, because positions may have shifted.
    const std::string previous = combo.getText();
    combo.removeAllItems();
    fill(combo);
    if (previous.empty()) {
        combo.setSelectedIndex(0);
        return;
    }
    // Case matters for references: the list's own search ignores it.
    for (int i = 0; i < combo.getItemCount(); ++i) {
        if (combo.getItemText(i) == previous) {
            combo.setSelectedIndex(i);
            return;
        }
    }
    // The old text is no longer an item, or was typed freely. The selection is dropped first and
    // the text written back after it, so a refill doesn't wipe out what an editable field held.
    combo.setSelectedIndex(-1);
    if (QComboBox* widget = combo.getComboWidget(); widget && widget->isEditable()) {
        widget->setEditText(QString::fromStdString(previous));
    }
}

void NovelPropertyPane::TextAttributePane::fillList(ComboBox& combo) {
    refillKeepingText(combo, [this](ComboBox& list) {
        // The blank first item stands for no reference; the open handlers therefore test for a
        // selection above 0.
        list.addItem(std::string());
        const MessageTable& messages = MessageTable::getInstance();
        for (int i = 0; i < messages.size(); ++i) {
            const std::u16string name = getMessageTableName(i);
            if (name.empty()) continue;
            const int item = list.addItem("@message/" + toMultiByte(name));
            // Nameless entries are skipped, so an item's position doesn't give the table index:
            // with entries A, nameless and B, B is item 2 but has index 2, not 1. The id stored
            // here lets onOpen find the entry again.
            list.setItemData(item, getMessageTableId(i));
        }
        for (const auto& [key, text] : owner.getStringKeys().getTable()) {
            if (!key.empty()) list.addItem("@string/" + toMultiByte(key));
        }
    });
}

void NovelPropertyPane::TextAttributePane::onOpen(HWND window, ComboBox& combo) {
    // The prefix test keeps out "@string/" items, which carry no message id, and the index test
    // keeps out typed text that matches no item.
    if (combo.getText().rfind("@message", 0) == 0 && combo.getSelectedIndex() > 0) {
        const int index = getMessageTableIndexById(combo.getSelectedItemData());
        if (index >= 0) MessageTableDialog::getInstance().setInitialIndex(index);
    }
    // This returns at once, as the window is modeless, so no refill follows here;
    // messageTableChanged does it when the table changes.
    openMessageTableDialog(window);
}

void NovelPropertyPane::CondAttributePane::fillList(ComboBox& combo) {
    refillKeepingText(combo, [](ComboBox& list) {
        list.addItem(std::string());
        const FormulaDatabase& formulas = FormulaDatabase::getInstance();
        for (int i = 0; i < formulas.size(); ++i) {
            const std::u16string name = formulas.get(i)->getLocalizedName();
            if (name.empty()) continue;
            const int item = list.addItem("@formula/" + toMultiByte(name));
            // Unlike the message list, this stores the database index, which the formula dialog
            // takes as its starting entry. It holds only until the formulas are reordered, hence
            // the refill after the dialog.
            list.setItemData(item, i);
        }
    });
    combo.repaint();
}

void NovelPropertyPane::CondAttributePane::onOpen(HWND window, ComboBox& combo) {
    const int selected = combo.getSelectedIndex();
    FormulaDatabaseDialog dialog(selected > 0 ? combo.getItemData(selected) : 0);
    dialog.setExampleText(" ");
    dialog.setScriptHeader(u"");
    Dialog::showModal(window, dialog);
    // showModal returns when the dialog has closed, so the list now picks up added, renamed or
    // removed formulas.
    fillList(combo);
}

bool NovelPropertyPane::Pane::create(HWND parent) {
    if (!BasePropertyPane::Pane::create(parent)) return false;
    if (dynamic_cast<CondAttributePane*>(&getEditor())) {
        setToolTip("cond(条件) 属性に設定した計算式が false か 0 を返す場合、このタグは無視されます。", 500);
    }
    return true;
}

// ---- NovelPropertyPane ----

NovelPropertyPane::NovelPropertyPane() {
    loadStringKeys();
    MessageTableDialog::getInstance().addMessageTableChangedListener(this);
}

NovelPropertyPane::~NovelPropertyPane() {
    // The dialog keeps plain pointers to its listeners, so a destroyed pane must not stay
    // registered.
    MessageTableDialog::getInstance().removeMessageTableChangedListener(this);
}

void NovelPropertyPane::loadStringKeys() {
    // The project's table, then the editor's own (the project's Resources/ first, then the
    // program's), into one private table; a missing or broken file adds nothing.
    auto keys = std::make_unique<StringTable>(std::filesystem::path(Xml::projectFolder()) / "Data/StringTable.xml");
    keys->load();
    StringTable resources("Resources/StringTable.xml");
    resources.load();
    for (const auto& [key, text] : resources.getTable()) keys->set(key, text);
    stringKeys = std::move(keys);
}

void NovelPropertyPane::addRows() {
    auto row = [this](const char* attribute, std::unique_ptr<BaseWindow> editor, int height = 20) {
        addRow(std::make_unique<Pane>(attribute, std::move(editor), height));
    };
    row("id", std::make_unique<TextField>());
    row("cond", std::make_unique<CondAttributePane>());
    row("title", std::make_unique<TextAttributePane>(*this));
    row("title2", std::make_unique<OptionalTextField>());
    row("target", std::make_unique<TextField>());
    row("text", std::make_unique<TextAttributePane>(*this));
    row("text2", std::make_unique<OptionalTextField>());
    for (const char* length : {"x", "y", "width", "height"}) row(length, std::make_unique<Xml::NumberUnitTextField>());
    row("src", std::make_unique<Xml::AudioPane>("Audio/BGM"));
    // This row holds the script tag's source or code, and getTagText looks it up by this name; it
    // is taller than the others to fit the code editor.
    row("script", std::make_unique<ScriptTagPane>(), 300);
}

namespace {

void nameWidget(WinApiWindow& window, const std::string& name) {
    if (QWidget* widget = window.getHWND()) widget->setObjectName(QString::fromStdString(name));
}

}  // namespace

bool NovelPropertyPane::create(HWND parent) {
    // The child widgets must exist before they can be named, so the base class creates the rows
    // first. A row of several controls gets one name with suffixes: "width" gives "attr.width" for
    // the number and "attr.width.unit" for the unit.
    if (!BasePropertyPane::create(parent)) return false;
    for (const auto& row : getRows()) {
        const std::string name = "attr." + row->getAttributeName();
        BaseWindow& editor = row->getEditor();
        if (auto* open = dynamic_cast<Xml::BaseOpenPane*>(&editor)) {
            nameWidget(open->getComboBox(), name);
            nameWidget(open->getOpenButton(), name + ".open");
        } else if (auto* length = dynamic_cast<Xml::NumberUnitTextField*>(&editor)) {
            nameWidget(length->getNumberField(), name);
            nameWidget(length->getUnitChoice(), name + ".unit");
        } else if (auto* audio = dynamic_cast<Xml::AudioPane*>(&editor)) {
            nameWidget(audio->getComboBox(), name);
        } else if (auto* script = dynamic_cast<ScriptTagPane*>(&editor)) {
            nameWidget(script->getChooser().getList(), name);
            nameWidget(script->getChooser().getOpenButton(), name + ".open");
            nameWidget(script->getScriptEditor(), name + ".code");
        } else {
            nameWidget(editor, name);
        }
    }
    return true;
}

std::unique_ptr<Element> NovelPropertyPane::createElement() { return markup::createNovelElement(tagName); }

bool NovelPropertyPane::supportsAttribute(const std::string& tag, const std::string& attribute) const {
    return markup::novelTagTakes(tag, attribute);
}

void NovelPropertyPane::updateRow(BasePropertyPane::Pane& row) { showRowForTag(*this, row); }

std::u16string NovelPropertyPane::getTagText(int) {
    markup::ScriptChoice script;
    // Only the script tag reads the script row; for other tags the choice stays at its defaults.
    if (tagName == "script" && findRow("script")) {
        auto& scriptPane = rowEditor<ScriptTagPane>("script");
        script.hasSource = scriptPane.hasScriptSource();
        script.value = scriptPane.getScriptValue();
    }
    rebuildElement();
    markup::TagText tag = markup::novelTagText(tagName, visibleRowValues(), script);
    // A refusal is shown to the author as a warning, and the caller gets an empty text.
    if (tag.refused()) {
        platform::notifier().showMessage("Quarnix", tag.refusal, platform::NotifyIcon::Warning);
        return {};
    }
    return std::move(tag.text);
}

void NovelPropertyPane::messageTableChanged(MessageTableDialog&) {
    // The string keys are reloaded first because fillList reads them along with the messages. Each
    // refill keeps the field's text, so a reference to a renamed message stays in an editable
    // field as it was.
    loadStringKeys();
    for (const auto& row : getRows()) {
        if (auto* text = dynamic_cast<TextAttributePane*>(&row->getEditor())) text->fillList(text->getComboBox());
    }
}

}  // namespace editor
