#pragma once
// The in-memory XML tree: elements, text nodes and CDATA nodes. Every node of a tree is an
// `Element`; a node owns its children (through std::unique_ptr), so deleting a node deletes its
// subtree. Attributes keep the order in which they were first set, so files are written back in
// a stable order. No operation of the tree recurses: deep trees cannot overflow the stack.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/xml_text.h"

class Element;

// Tree links. Only `Element` derives from it.
class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    Element* getParent() const { return parent; }
    Element* getFirstChild() const { return firstChild.get(); }
    Element* getLastChild() const { return lastChild; }
    Element* getNextSibling() const { return nextSibling.get(); }
    Element* getPreviousSibling() const { return previousSibling; }
    bool hasChildren() const { return firstChild != nullptr; }

    // Appends a detached node as the last child and returns it. Refused (null, and `child`
    // keeps the node) when `child` is null or this node lies inside `child`'s subtree.
    Element* appendChild(std::unique_ptr<Element>&& child);
    // Moves a node that belongs to a tree (its own parent owns it) to the end of this node's
    // children; unlinks it first. Refused (null, nothing changes) for a detached node, and when
    // this node is `node` or lies inside its subtree.
    Element* appendChild(Element* node);
    // Unlinks a child and hands it over; null (nothing changes) when it is not a child of this.
    std::unique_ptr<Element> removeChild(Element* child);
    // Deletes every child (and their subtrees).
    void deleteChildren();
    // Number of ancestors: 0 for a root or a detached node.
    int getDepth() const;
    // Whether this node is `node` or one of its descendants.
    bool isInside(const Node* node) const;

protected:
    Node() = default;

private:
    Element* self();

    Element* parent = nullptr;
    std::unique_ptr<Element> firstChild;
    std::unique_ptr<Element> nextSibling;
    Element* previousSibling = nullptr;
    Element* lastChild = nullptr;
};

struct XmlAttribute {
    XmlText name;
    XmlText value;
};

// A node of the tree. Kinds: an element has a non-empty name; a text node has an empty name
// and is not CDATA; a CDATA node has an empty name and the CDATA flag.
class Element : public Node {
public:
    // A text node. Written out (not defaulted) so that `std::make_unique<Element>()`, as the
    // reader makes every node, sets the members one by one instead of first clearing the
    // whole object with a string instruction whose start-up costs more than the stores.
    Element() {}
    explicit Element(std::u16string_view name) : name(name) {}
    // A detached deep copy.
    Element(const Element& other);
    Element& operator=(const Element& other);
    ~Element() override = default;

    // Pooled storage for `Element` objects; objects of another size (a derived class) go to
    // the general allocator.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // Copies name, text, attributes, flags and a deep copy of the children of `other`; this
    // element's own children are deleted. The element stays where it is in its tree (its owner
    // keeps owning it). Copying an ancestor of this element is allowed.
    virtual void assign(const Element& other);

    // Kinds and names.
    bool isTextNode() const { return name.empty() && !cdata; }
    bool isCData() const { return cdata; }
    bool isElementNode() const { return !name.empty(); }
    std::u16string getName() const { return name.str(); }
    std::u16string getTagName() const { return name.str(); }
    std::u16string_view name16() const { return name; }
    void setName(std::u16string_view newName) { name.assign(newName); }

    // Attributes. Names compare exactly; with the case-sensitive flag cleared, a lookup that
    // finds no exact match falls back to a case-insensitive search (platform::equalsFolded).
    void setAttribute(std::u16string_view attributeName, std::u16string_view value);
    void setIntAttribute(std::u16string_view attributeName, int value);
    std::u16string getAttribute(std::u16string_view attributeName,
                                std::u16string_view defaultValue = {}) const;
    // Decimal reading: leading blanks and a sign, digits up to the first non-digit (none gives
    // 0), saturated to the 32-bit range; `defaultValue` when the attribute is absent.
    int getIntAttribute(std::u16string_view attributeName, int defaultValue = 0) const;
    bool hasAttribute(std::u16string_view attributeName) const;
    bool removeAttribute(std::u16string_view attributeName);
    // The value or null.
    const XmlText* findAttribute(std::u16string_view attributeName) const;
    // Every attribute in the order in which it was first set.
    std::span<const XmlAttribute> getAttributes() const {
        return parsedAttributes ? std::span<const XmlAttribute>(parsedAttributes, parsedCount)
                                : std::span<const XmlAttribute>(attributes);
    }
    // Replaces all attributes at once; names must be unique, and the strings copies of their
    // own (as every XmlText made from a string is).
    void setAttributes(std::vector<XmlAttribute> list) {
        parsedAttributes = nullptr;
        parsedCount = 0;
        attributes = std::move(list);
        nameFilterValid = false;
    }
    // Hands every attribute over, each string a copy of its own, and leaves none.
    std::vector<XmlAttribute> releaseAttributes();
    void setCaseSensitive(bool flag) { caseSensitive = flag; }
    bool isCaseSensitive() const { return caseSensitive; }

    // Text.
    // CDATA node: setCData; text node: replaces its text; element: sets the text of its first
    // text-node child, or appends a new text node when there is none.
    void setText(std::u16string_view value);
    // Appends a text node holding `value` when it is not empty.
    void addTextChild(std::u16string_view value);
    // On a nameless node: sets the text, marks it CDATA and turns every "]]>" into "]]&gt;".
    // No effect on an element.
    void setCData(std::u16string_view value);
    // The node's own text (text and CDATA nodes).
    std::u16string_view getNodeText() const { return text; }
    // Own text followed by the inner text of every descendant in document order.
    std::u16string getInnerText() const;
    // CDATA node: its inner text; other nodes: the inner text of the first CDATA child.
    std::u16string getText() const;
    Element* findCDataChild() const;
    std::vector<Element*> collectCDataChildren() const;
    // The first child that is a text or CDATA node, or null.
    Element* findTextChild() const;

    // Flags.
    void setShortEmptyTag(bool flag) { shortEmptyTag = flag; }
    bool getShortEmptyTagFlag() const { return shortEmptyTag; }
    // True when the flag is set and the element has no children.
    bool isShortEmptyTag() const { return shortEmptyTag && !hasChildren(); }

    // Search.
    // All children in order (elements, text and CDATA nodes).
    std::vector<Element*> getChildren() const;
    // The children that are elements, in order.
    std::vector<Element*> getChildElements() const;
    // Null for an empty name; this element when its name matches; else the first match of a
    // depth-first pre-order search of the descendants.
    Element* findElement(std::u16string_view tagName) const;
    // Every descendant (not this element) with that name, in depth-first pre-order.
    std::vector<Element*> getElementsByTagName(std::u16string_view tagName) const;

    // Text form (see xml_writer.h): the start tag (or the escaped text, or the CDATA section)
    // and the whole element with its subtree, indented by its depth in its tree.
    std::u16string writeStartTag() const;
    std::u16string writeElement() const;

private:
    friend class XmlMachine;
    void copyOwnFields(const Element& other);
    const XmlAttribute* lookup(std::u16string_view attributeName) const;
    // Whether `attributeName` may be set already; false means surely not.
    bool mayHaveAttribute(std::u16string_view attributeName);
    // Before a change: the parsed attributes become the element's own list.
    void ownAttributes();

    XmlText text;
    XmlText name;
    std::vector<XmlAttribute> attributes;
    // A parsed element's attributes, in its store, until one is changed (then `attributes`
    // holds them); null otherwise.
    const XmlAttribute* parsedAttributes = nullptr;
    uint32_t parsedCount = 0;
    // The text of the parsed document this node's views point into (null for a node built in
    // code); shared by every node of that document, so a node taken out of it keeps its text.
    std::shared_ptr<XmlTextStore> store;
    bool cdata = false;
    bool shortEmptyTag = false;
    bool caseSensitive = true;
    // One bit per attribute name set (a hash picks the bit), so that setting a new name
    // mostly skips the search for an existing one. Rebuilt on first use after the attributes
    // were replaced or removed; the reader never needs it.
    bool nameFilterValid = false;
    uint64_t nameFilter[4];  // cleared when it is built: a parsed node never stores it
    // Where the next name lookup starts: just after the attribute found last. Records are read
    // field by field in the order they were written, so each lookup then hits at once. Names
    // are unique, so the starting point never changes which attribute is found.
    mutable std::atomic<uint32_t> lookupStart{0};
};

// Inline: the reader appends every node it makes.
inline Element* Node::appendChild(std::unique_ptr<Element>&& child) {
    if (!child || child->parent) return nullptr;
    if (child->firstChild && isInside(child.get())) return nullptr;
    if (static_cast<const Node*>(child.get()) == this) return nullptr;
    Element* raw = child.get();
    Node& node = *raw;
    node.parent = static_cast<Element*>(this);
    node.previousSibling = lastChild;
    if (lastChild)
        static_cast<Node*>(lastChild)->nextSibling = std::move(child);
    else
        firstChild = std::move(child);
    lastChild = raw;
    return raw;
}

// The next node after `node` in depth-first pre-order within the subtree of `root`, or null.
Element* nextInPreOrder(const Element* node, const Element* root);

// Depth first in document order from `element` itself: the first element named `tag` whose
// attribute (empty when missing) equals `value`. An element named `tag` with another value
// ends the search of its subtree. Null for an empty tag or no match.
Element* findElementByAttribute(const Element* element, std::u16string_view tag, std::u16string_view attribute,
                                std::u16string_view value);

// The decimal reading of `getIntAttribute` applied to an attribute's value.
int parseIntAttributeValue(std::u16string_view value);

// `getIntAttribute` for callers that spell the attribute name as a narrow (code-page) literal.
int readIntAttribute(const Element& element, std::string_view attributeName, int defaultValue);
