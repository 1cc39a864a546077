#include "foundation/xml_element.h"

#include <climits>
#include <memory>
#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>

#include "foundation/text_conversion.h"
#include "platform/case_fold.h"

// ---- Node storage --------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KIT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KIT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KIT_POISON(p, n) ((void)(p), (void)(n))
#define KIT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Every thread carves node blocks from 64 KB slabs and keeps the blocks it frees on its own
// list for its next nodes. Slabs are never returned: they stay reachable from one list for
// the whole process (a document may outlive the thread that built it). A thread that ends
// hands its free blocks to a shared list, which a thread whose own list is empty takes over
// before it carves a new slab. Under AddressSanitizer free blocks are poisoned, so a use of
// a deleted node is still caught.
constexpr size_t kBlockBytes = (sizeof(Element) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                               alignof(std::max_align_t);
constexpr size_t kBlocksPerSlab = 65536 / kBlockBytes;

struct FreeBlock {
    FreeBlock* next;
};

struct SharedPool {
    std::mutex mutex;
    std::vector<std::unique_ptr<char[]>> slabs;
    FreeBlock* free = nullptr;
};

SharedPool& sharedPool() {
    static SharedPool* pool = new SharedPool;  // never destroyed: nodes of static documents outlive exit
    return *pool;
}

void pushBlock(FreeBlock*& list, void* block) {
    auto* b = static_cast<FreeBlock*>(block);
    b->next = list;
    list = b;
}

struct ThreadPool {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;
    char* limit = nullptr;

    // Gives every block this thread holds to the shared list.
    void handOver() {
        // The uncarved rest of the slab is given back as free blocks too.
        while (cursor && cursor + kBlockBytes <= limit) {
            KIT_UNPOISON(cursor, sizeof(FreeBlock));
            pushBlock(free, cursor);
            KIT_POISON(cursor, sizeof(FreeBlock));
            cursor += kBlockBytes;
        }
        if (!free) return;
        SharedPool& shared = sharedPool();
        std::lock_guard lock(shared.mutex);
        FreeBlock* last = free;
        KIT_UNPOISON(last, sizeof(FreeBlock));
        while (last->next) {
            FreeBlock* next = last->next;
            KIT_POISON(last, sizeof(FreeBlock));
            last = next;
            KIT_UNPOISON(last, sizeof(FreeBlock));
        }
        last->next = shared.free;
        KIT_POISON(last, sizeof(FreeBlock));
        shared.free = free;
        free = nullptr;
        cursor = limit = nullptr;
    }

    void* take() {
        if (!free) refill();
        if (free) {
            FreeBlock* b = free;
            KIT_UNPOISON(b, kBlockBytes);
            free = b->next;
            return b;
        }
        void* block = cursor;
        cursor += kBlockBytes;
        KIT_UNPOISON(block, kBlockBytes);
        return block;
    }

    void give(void* block) {
        KIT_UNPOISON(block, sizeof(FreeBlock));
        pushBlock(free, block);
        KIT_POISON(block, kBlockBytes);
    }

private:
    void refill();
};

// The pool is trivially destructible, so a node deleted late in the exit of a thread (a static
// document) still finds it; this object hands its blocks over when the thread ends.
thread_local ThreadPool threadPool;

struct PoolHandOver {
    bool armed = false;
    ~PoolHandOver() { threadPool.handOver(); }
};
thread_local PoolHandOver poolHandOver;

void ThreadPool::refill() {
    poolHandOver.armed = true;
    if (cursor && cursor + kBlockBytes <= limit) return;
    SharedPool& shared = sharedPool();
    std::lock_guard lock(shared.mutex);
    if (shared.free) {
        free = std::exchange(shared.free, nullptr);
        return;
    }
    shared.slabs.push_back(std::make_unique_for_overwrite<char[]>(kBlocksPerSlab * kBlockBytes));
    cursor = shared.slabs.back().get();
    limit = cursor + kBlocksPerSlab * kBlockBytes;
    KIT_POISON(cursor, kBlocksPerSlab * kBlockBytes);
}

}  // namespace

void* Element::operator new(std::size_t size) {
    if (size != sizeof(Element)) return ::operator new(size);
    return threadPool.take();
}

void Element::operator delete(void* block, std::size_t size) {
    if (!block) return;
    if (size != sizeof(Element)) {
        ::operator delete(block);
        return;
    }
    threadPool.give(block);
}

// ---- Node ----------------------------------------------------------------------------------

namespace {

// Deletes a node with no children and no next sibling. A plain Element (every node the
// reader makes) is destroyed through a direct call the compiler can inline: a document's
// teardown is mostly this, once per node.
void deleteLeaf(Element* leaf) {
    if (typeid(*leaf) == typeid(Element)) {
        leaf->Element::~Element();
        Element::operator delete(leaf, sizeof(Element));
    } else {
        delete leaf;
    }
}

}  // namespace

// A leaf (most nodes of a document) has nothing to tear down.
Node::~Node() {
    if (firstChild) deleteChildren();
}

Element* Node::self() { return static_cast<Element*>(this); }

void Node::deleteChildren() {
    // Tear the subtree down without recursion: the children of a node about to be deleted are
    // spliced in front of it, so every node is deleted only once it has no children and no
    // next sibling left to own.
    std::unique_ptr<Element> pending = std::move(firstChild);
    lastChild = nullptr;
    while (pending) {
        Node& head = *pending;
        if (head.firstChild) {
            Element* last = head.lastChild;
            std::unique_ptr<Element> kids = std::move(head.firstChild);
            head.lastChild = nullptr;
            last->nextSibling = std::move(pending);
            pending = std::move(kids);
        } else {
            Element* leaf = pending.release();
            pending = std::move(head.nextSibling);
            deleteLeaf(leaf);
        }
    }
}

bool Node::isInside(const Node* node) const {
    for (const Node* n = this; n; n = n->parent)
        if (n == node) return true;
    return false;
}

int Node::getDepth() const {
    int depth = 0;
    for (const Node* n = parent; n; n = n->parent) ++depth;
    return depth;
}

Element* Node::appendChild(Element* node) {
    if (!node || !node->parent || isInside(node)) return nullptr;
    std::unique_ptr<Element> owned = static_cast<Node*>(node->parent)->removeChild(node);
    return appendChild(std::move(owned));
}

std::unique_ptr<Element> Node::removeChild(Element* child) {
    if (!child || child->parent != this) return nullptr;
    Node& c = *child;
    std::unique_ptr<Element> next = std::move(c.nextSibling);
    Element* nextRaw = next.get();
    std::unique_ptr<Element> owned;
    if (c.previousSibling) {
        Node& prev = *c.previousSibling;
        owned = std::move(prev.nextSibling);
        prev.nextSibling = std::move(next);
    } else {
        owned = std::move(firstChild);
        firstChild = std::move(next);
    }
    if (nextRaw)
        static_cast<Node*>(nextRaw)->previousSibling = c.previousSibling;
    else
        lastChild = c.previousSibling;
    c.parent = nullptr;
    c.previousSibling = nullptr;
    return owned;
}

Element* nextInPreOrder(const Element* node, const Element* root) {
    if (Element* child = node->getFirstChild()) return child;
    while (node && node != root) {
        if (Element* next = node->getNextSibling()) return next;
        node = node->getParent();
    }
    return nullptr;
}

// ---- Element: copying ----------------------------------------------------------------------

Element::Element(const Element& other) : Node() { assign(other); }

Element& Element::operator=(const Element& other) {
    assign(other);
    return *this;
}

void Element::copyOwnFields(const Element& other) {
    store = other.store;
    text = other.text;
    name = other.name;
    // A copy keeps a list of its own: a parsed list's room may be reused once its element is
    // gone (see XmlTextStore::rewindLists).
    const std::span<const XmlAttribute> list = other.getAttributes();
    attributes.assign(list.begin(), list.end());
    parsedAttributes = nullptr;
    parsedCount = 0;
    nameFilterValid = false;
    cdata = other.cdata;
    shortEmptyTag = other.shortEmptyTag;
    caseSensitive = other.caseSensitive;
}

void Element::assign(const Element& other) {
    if (&other == this) return;
    // Copy the children first into a holder, so that `other` may be a descendant of this
    // element (deleting our children would delete it).
    Element holder;
    const Element* source = other.getFirstChild();
    Element* targetParent = &holder;
    while (source) {
        auto copy = std::make_unique<Element>();
        copy->copyOwnFields(*source);
        Element* added = targetParent->appendChild(std::move(copy));
        if (source->getFirstChild()) {
            targetParent = added;
            source = source->getFirstChild();
            continue;
        }
        while (source != &other && !source->getNextSibling()) {
            source = source->getParent();
            targetParent = targetParent->getParent();
        }
        source = source == &other ? nullptr : source->getNextSibling();
    }
    copyOwnFields(other);
    deleteChildren();
    while (Element* child = holder.getFirstChild()) appendChild(holder.removeChild(child));
}

// ---- Element: attributes -------------------------------------------------------------------

namespace {

bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

const XmlAttribute* Element::lookup(std::u16string_view attributeName) const {
    const std::span<const XmlAttribute> list = getAttributes();
    const size_t count = list.size();
    size_t i = lookupStart.load(std::memory_order_relaxed);
    if (i >= count) i = 0;
    for (size_t k = 0; k < count; ++k, ++i) {
        if (i == count) i = 0;
        const XmlAttribute& a = list[i];
        if (a.name.size() == attributeName.size() && a.name.view() == attributeName) {
            lookupStart.store(static_cast<uint32_t>(i + 1), std::memory_order_relaxed);
            return &a;
        }
    }
    if (!caseSensitive)
        for (const XmlAttribute& a : list)
            if (platform::equalsFolded(a.name, attributeName)) return &a;
    return nullptr;
}

const XmlText* Element::findAttribute(std::u16string_view attributeName) const {
    const XmlAttribute* a = lookup(attributeName);
    return a ? &a->value : nullptr;
}

namespace {

// The bit of a name in the filter, from its length and its first, middle and last
// characters: cheap enough to cost less than the search it saves, and names of one element
// (field names like "elem1" .. "elem9") mostly differ in one of them.
unsigned nameBit(std::u16string_view name) {
    if (name.empty()) return 0;
    const uint32_t hash = static_cast<uint32_t>(name.size()) * 0x9E3779B1u ^ name.front() * 0x85EBCA77u ^
                          name[name.size() / 2] * 0xC2B2AE3Du ^ name.back() * 0x27D4EB2Fu;
    return (hash ^ (hash >> 15) ^ (hash >> 24)) & 255u;
}

}  // namespace

bool Element::mayHaveAttribute(std::u16string_view attributeName) {
    if (!nameFilterValid) {
        for (uint64_t& word : nameFilter) word = 0;
        for (const XmlAttribute& a : attributes) {
            const unsigned bit = nameBit(a.name);
            nameFilter[bit >> 6] |= uint64_t{1} << (bit & 63);
        }
        nameFilterValid = true;
    }
    const unsigned bit = nameBit(attributeName);
    const uint64_t mask = uint64_t{1} << (bit & 63);
    const bool maybe = (nameFilter[bit >> 6] & mask) != 0;
    nameFilter[bit >> 6] |= mask;  // the caller sets it either way
    return maybe;
}

void Element::ownAttributes() {
    if (!parsedAttributes) return;
    attributes.assign(parsedAttributes, parsedAttributes + parsedCount);
    parsedAttributes = nullptr;
    parsedCount = 0;
}

void Element::setAttribute(std::u16string_view attributeName, std::u16string_view value) {
    ownAttributes();
    if (!mayHaveAttribute(attributeName)) {
        attributes.push_back({XmlText(attributeName), XmlText(value)});
        return;
    }
    for (XmlAttribute& a : attributes) {
        if (a.name.view() == attributeName) {
            a.value.assign(value);
            return;
        }
    }
    attributes.push_back({XmlText(attributeName), XmlText(value)});
}

void Element::setIntAttribute(std::u16string_view attributeName, int value) {
    char16_t digits[16];
    char16_t* end = digits + 16;
    char16_t* p = end;
    // Work in unsigned so INT_MIN has a positive magnitude.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--p = u'-';
    setAttribute(attributeName, std::u16string_view(p, static_cast<size_t>(end - p)));
}

std::u16string Element::getAttribute(std::u16string_view attributeName,
                                     std::u16string_view defaultValue) const {
    const XmlAttribute* a = lookup(attributeName);
    return a ? a->value.str() : std::u16string(defaultValue);
}

int Element::getIntAttribute(std::u16string_view attributeName, int defaultValue) const {
    const XmlAttribute* a = lookup(attributeName);
    return a ? parseIntAttributeValue(a->value) : defaultValue;
}

int parseIntAttributeValue(std::u16string_view v) {
    size_t i = 0;
    while (i < v.size() && isBlank(v[i])) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) negative = v[i++] == u'-';
    int64_t magnitude = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
    for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (v[i] - u'0');
        if (magnitude >= limit) {
            magnitude = limit;  // saturate; keep reading nothing more
            break;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::vector<XmlAttribute> Element::releaseAttributes() {
    ownAttributes();
    lookupStart.store(0, std::memory_order_relaxed);
    nameFilterValid = false;
    std::vector<XmlAttribute> out = std::exchange(attributes, {});
    for (XmlAttribute& a : out) {
        if (!a.name.isOwned()) a.name.assign(a.name.view());
        if (!a.value.isOwned()) a.value.assign(a.value.view());
    }
    return out;
}

bool Element::hasAttribute(std::u16string_view attributeName) const {
    return lookup(attributeName) != nullptr;
}

bool Element::removeAttribute(std::u16string_view attributeName) {
    ownAttributes();
    const XmlAttribute* a = lookup(attributeName);
    if (!a) return false;
    attributes.erase(attributes.begin() + (a - attributes.data()));
    nameFilterValid = false;
    return true;
}

// ---- Element: text -------------------------------------------------------------------------

void Element::setText(std::u16string_view value) {
    if (name.empty()) {
        if (cdata)
            setCData(value);
        else
            text.assign(value);
        return;
    }
    for (Element* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (c->isTextNode()) {
            c->text.assign(value);
            return;
        }
    }
    auto node = std::make_unique<Element>();
    node->text.assign(value);
    appendChild(std::move(node));
}

void Element::addTextChild(std::u16string_view value) {
    if (value.empty()) return;
    auto node = std::make_unique<Element>();
    node->text.assign(value);
    appendChild(std::move(node));
}

void Element::setCData(std::u16string_view value) {
    if (!name.empty()) return;
    cdata = true;
    std::u16string escaped;
    escaped.reserve(value.size());
    size_t start = 0;
    for (;;) {
        const size_t at = value.find(u"]]>", start);
        if (at == std::u16string_view::npos) break;
        escaped.append(value.substr(start, at - start));
        escaped.append(u"]]&gt;");
        start = at + 3;
    }
    escaped.append(value.substr(start));
    text.assign(escaped);
}

std::u16string Element::getInnerText() const {
    std::u16string out(text.view());
    for (const Element* n = getFirstChild(); n; n = nextInPreOrder(n, this)) out += n->text;
    return out;
}

Element* Element::findCDataChild() const {
    for (Element* c = getFirstChild(); c; c = c->getNextSibling())
        if (c->name.empty() && c->cdata) return c;
    return nullptr;
}

std::u16string Element::getText() const {
    if (name.empty() && cdata) return getInnerText();
    const Element* c = findCDataChild();
    return c ? c->getInnerText() : std::u16string();
}

std::vector<Element*> Element::collectCDataChildren() const {
    std::vector<Element*> out;
    for (Element* c = getFirstChild(); c; c = c->getNextSibling())
        if (c->name.empty() && c->cdata) out.push_back(c);
    return out;
}

Element* Element::findTextChild() const {
    for (Element* c = getFirstChild(); c; c = c->getNextSibling())
        if (c->name.empty()) return c;
    return nullptr;
}

// ---- Element: search -----------------------------------------------------------------------

std::vector<Element*> Element::getChildren() const {
    std::vector<Element*> out;
    for (Element* c = getFirstChild(); c; c = c->getNextSibling()) out.push_back(c);
    return out;
}

std::vector<Element*> Element::getChildElements() const {
    std::vector<Element*> out;
    for (Element* c = getFirstChild(); c; c = c->getNextSibling())
        if (!c->name.empty()) out.push_back(c);
    return out;
}

Element* Element::findElement(std::u16string_view tagName) const {
    if (tagName.empty()) return nullptr;
    if (name == tagName) return const_cast<Element*>(this);
    for (const Element* n = getFirstChild(); n; n = nextInPreOrder(n, this))
        if (n->name == tagName) return const_cast<Element*>(n);
    return nullptr;
}

std::vector<Element*> Element::getElementsByTagName(std::u16string_view tagName) const {
    std::vector<Element*> out;
    if (tagName.empty()) return out;
    for (const Element* n = getFirstChild(); n; n = nextInPreOrder(n, this))
        if (n->name == tagName) out.push_back(const_cast<Element*>(n));
    return out;
}

Element* findElementByAttribute(const Element* element, std::u16string_view tag, std::u16string_view attribute,
                                std::u16string_view value) {
    if (!element || tag.empty()) return nullptr;
    const Element* node = element;
    while (node) {
        if (node->name16() != tag) {
            node = nextInPreOrder(node, element);
            continue;
        }
        if (node->getAttribute(attribute) == value) return const_cast<Element*>(node);
        // Past this subtree: the next sibling of the node or of its nearest ancestor below `element`.
        while (node != element && !node->getNextSibling()) node = node->getParent();
        node = node == element ? nullptr : node->getNextSibling();
    }
    return nullptr;
}

int readIntAttribute(const Element& element, std::string_view attributeName, int defaultValue) {
    return element.getIntAttribute(toWide(attributeName), defaultValue);
}
