#pragma once
// The tag panes' machinery: a column of labelled attribute rows (XmlAttributeComponent), each
// holding one editor, and the pane (BasePropertyPane) that shows the rows its tag takes, closes
// the gaps of the hidden ones and builds the tag's element from the rows' values.
#include <memory>
#include <string>
#include <vector>

#include "editor/database/tag_markup.h"
#include "toolkit/component.h"
#include "toolkit/label.h"

class Element;

namespace editor {

// One labelled row: the attribute's name on the left (or on top, for rows above 20 pixels) and
// its editor. The row owns the editor.
class XmlAttributeComponent : public toolkit::GroupComponent {
public:
    static constexpr int kDefaultRowHeight = 18;
    static constexpr int kLabelWidth = 50;

    // rowHeight 0 or less: 18.
    XmlAttributeComponent(std::string attributeName, std::unique_ptr<toolkit::BaseWindow> editor, int rowHeight);
    ~XmlAttributeComponent() override;

    const std::string& getAttributeName() const { return attributeName; }
    toolkit::BaseWindow& getEditor() const { return *editor; }
    int getRowHeight() const { return rowHeight > 0 ? rowHeight : kDefaultRowHeight; }
    toolkit::Label& getLabel() { return label; }
    // The row's own visibility (kept also while the pane or the dialog is hidden).
    void setVisible(bool visible) override;
    bool isShown() const { return shown; }

    // The editor's text.
    std::string getName() const override;
    // Forwarded to the label.
    void setToolTip(const std::string& text, int initialDelay) override;
    // Creates the label and the editor as children.
    bool create(toolkit::HWND parent) override;
    void setBounds(int x, int y, int width, int height) override;
    // The editor's text, UTF-16.
    virtual std::u16string getValue() const;

private:
    void layout(int width, int height);

    toolkit::Label label;
    std::string attributeName;
    std::unique_ptr<toolkit::BaseWindow> editor;
    int rowHeight;
    bool shown = true;
};

class BasePropertyPane : public toolkit::GroupComponent {
public:
    // A row of a tag pane: a colour picker gives its colour text, a text editor its whole text.
    class Pane : public XmlAttributeComponent {
    public:
        using XmlAttributeComponent::XmlAttributeComponent;
        std::u16string getValue() const override;
    };

    BasePropertyPane();
    ~BasePropertyPane() override;

    // Creates the rows (addRows first) as children, stacked at their heights + 2.
    bool create(toolkit::HWND parent) override;
    // The rows keep their heights and become as wide as the pane.
    void setBounds(int x, int y, int width, int height) override;

    // The element has the short-empty form and no child.
    virtual bool isEmptyElementTag() const;
    // The element's text form.
    virtual std::u16string toMarkup();
    virtual std::unique_ptr<Element> createElement() = 0;
    virtual bool supportsAttribute(const std::string& tag, const std::string& attribute) const = 0;
    // A new element, then every visible row the tag takes whose value is not empty (or whose
    // attribute the element already carries).
    virtual void rebuildElement();
    // Shows or hides one row for the current tag and adapts its editor.
    virtual void updateRow(Pane& row) = 0;
    // updateRow for every row; the visible rows are stacked from the top, hidden rows take no room.
    virtual void layoutRows();

    void addRow(std::unique_ptr<Pane> row) { rows.push_back(std::move(row)); }
    const std::string& getTagName() const { return tagName; }
    void setTagName(const std::string& tag);
    const std::vector<std::unique_ptr<Pane>>& getRows() const { return rows; }
    Pane* findRow(const std::string& attribute) const;
    // The attributes and values of the visible rows, in row order.
    std::vector<markup::AttributeRow> visibleRowValues() const;
    // The attribute names of the visible rows, in row order.
    std::vector<std::string> visibleAttributes() const;
    const Element& getElement() const { return *element; }

protected:
    // Called by create before the rows' windows are made.
    virtual void addRows() {}
    // The visible rows from the top at their heights + 2, as wide as the pane.
    void stackRows();

    std::string tagName;
    std::unique_ptr<Element> element;
    std::vector<std::unique_ptr<Pane>> rows;
};

}  // namespace editor
