/*
 * Lays out labelled attribute rows and turns their values into the element of a tag. Choosing a
 * tag runs updateRow on each row, which settles what is visible, and then stacks the visible rows
 * without gaps. rebuildElement reads those rows into a fresh element, and toMarkup writes out
 * whatever element was built last. Editing a row or changing the tag therefore does not reach the
 * markup until rebuildElement runs.
 */
#include "editor/database/property_pane.h"

#include "editor/text/text_editor.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "toolkit/color_picker.h"

namespace editor {

XmlAttributeComponent::XmlAttributeComponent(std::string attributeName, std::unique_ptr<toolkit::BaseWindow> editor,
                                             int rowHeight)
    : attributeName(std::move(attributeName)), editor(std::move(editor)), rowHeight(rowHeight) {}

XmlAttributeComponent::~XmlAttributeComponent() {
    // The editor's window goes before the row's.
    editor.reset();
}

std::string XmlAttributeComponent::getName() const { return editor->getName(); }

std::u16string XmlAttributeComponent::getValue() const { return toWide(editor->getName()); }

void XmlAttributeComponent::setToolTip(const std::string& text, int initialDelay) {
    label.setToolTip(text, initialDelay);
}

bool XmlAttributeComponent::create(toolkit::HWND parent) {
    if (!GroupComponent::create(parent)) return false;
    // Label and editor become children of the row's window, so that window has to exist first. The
    // editor starts with width 0 and gets its real size from setBounds.
    label.create(m_hWnd, attributeName, 0, 0, kLabelWidth, kDefaultRowHeight);
    editor->createPane(m_hWnd, kLabelWidth, 0, 0, kDefaultRowHeight);
    return true;
}

void XmlAttributeComponent::setVisible(bool visible) {
    shown = visible;
    GroupComponent::setVisible(visible);
}

void XmlAttributeComponent::setBounds(int x, int y, int width, int height) {
    GroupComponent::setBounds(x, y, width, height);
    layout(width, height);
}

void XmlAttributeComponent::layout(int width, int height) {
    if (!m_hWnd) return;
    // A row 200 wide and 18 high puts the editor at x 50 with width 150. A row 100 high puts it
    // under the 18-pixel label, 200 wide and 82 high. The max calls keep a very small row from
    // giving a negative size.
    if (getRowHeight() <= 20) {
        // One line: the editor reaches from its x to the right edge and is as high as the row.
        const int x = kLabelWidth;
        editor->setBounds(x, 0, std::max(width - x, 0), getRowHeight());
    } else {
        editor->setBounds(0, kDefaultRowHeight, width, std::max(height - kDefaultRowHeight, 0));
    }
}

std::u16string BasePropertyPane::Pane::getValue() const {
    if (auto* picker = dynamic_cast<toolkit::ColorPicker*>(&getEditor())) return markup::colorText(picker->getColor());
    if (auto* text = dynamic_cast<TextEditor*>(&getEditor())) return text->getDocumentText();
    return XmlAttributeComponent::getValue();
}

// Starts with an empty element, so getElement, isEmptyElementTag and toMarkup have something to
// read before the first rebuild.
BasePropertyPane::BasePropertyPane() : element(std::make_unique<Element>()) {}

BasePropertyPane::~BasePropertyPane() {
    element.reset();
    rows.clear();
}

bool BasePropertyPane::create(toolkit::HWND parent) {
    if (!GroupComponent::create(parent)) return false;
    // Rows already added through addRow, or left from an earlier create, are kept and not added
    // twice.
    if (rows.empty()) addRows();
    int y = 0;
    for (const auto& row : rows) {
        row->create(m_hWnd);
        // The width of 60 is provisional; setBounds later gives the rows the pane's width. Hidden
        // rows take room here too, until stackRows closes the gaps.
        row->setBounds(0, y, 60, row->getRowHeight());
        y += row->getRowHeight() + 2;
    }
    return true;
}

void BasePropertyPane::setBounds(int x, int y, int width, int height) {
    GroupComponent::setBounds(x, y, width, height);
    stackRows();
}

void BasePropertyPane::stackRows() {
    int y = 0;
    for (const auto& row : rows) {
        // With three rows of 18 pixels and the middle one hidden, the third moves from y 40 to y
        // 20.
        if (!row->isShown()) continue;
        row->setBounds(0, y, getWidth(), row->getRowHeight());
        y += row->getRowHeight() + 2;
    }
}

bool BasePropertyPane::isEmptyElementTag() const { return element->isShortEmptyTag(); }

std::u16string BasePropertyPane::toMarkup() { return markup::elementText(*element); }

void BasePropertyPane::rebuildElement() {
    // Starting from a new element drops the attributes of rows that have since been hidden.
    element = createElement();
    markup::applyRows(*element, tagName, visibleRowValues(),
                      [this](std::string_view tag, std::string_view attribute) {
                          return supportsAttribute(std::string(tag), std::string(attribute));
                      });
}

void BasePropertyPane::layoutRows() {
    // All rows are updated before stacking, because updateRow decides which of them take room.
    for (const auto& row : rows) updateRow(*row);
    stackRows();
}

void BasePropertyPane::setTagName(const std::string& tag) {
    tagName = tag;
    layoutRows();
}

// Finds hidden rows as well; null when no row has the attribute.
BasePropertyPane::Pane* BasePropertyPane::findRow(const std::string& attribute) const {
    for (const auto& row : rows) {
        if (row->getAttributeName() == attribute) return row.get();
    }
    return nullptr;
}

std::vector<markup::AttributeRow> BasePropertyPane::visibleRowValues() const {
    std::vector<markup::AttributeRow> values;
    for (const auto& row : rows) {
        if (row->isShown()) values.push_back({toWide(row->getAttributeName()), row->getValue()});
    }
    return values;
}

std::vector<std::string> BasePropertyPane::visibleAttributes() const {
    std::vector<std::string> names;
    for (const auto& row : rows) {
        if (row->isShown()) names.push_back(row->getAttributeName());
    }
    return names;
}

}  // namespace editor
