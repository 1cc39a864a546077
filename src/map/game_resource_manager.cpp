/*
 * Holds the catalogue of sound and picture files, one list per kind, and reads and writes it as
 * XML. The first getInstance loads it: loadFile parses the file and readDocument fills the lists.
 * Saving goes the other way, from toXmlElement through saveAs. Reader and writer take their
 * element names from the one `kinds` table, so what is written can be found again. A file that
 * exists but cannot be parsed sets `unread`, and save then refuses until a later load succeeds or
 * finds no file.
 */
#include "map/game_resource_manager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/file_logger.h"
#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "map/direction.h"
#include "media/picture_io.h"
#include "platform/case_fold.h"
#include "platform/path_resolver.h"

namespace {

struct KindInfo {
    const char16_t* listName;
    const char16_t* folder;
    const char16_t* itemName;
};
// The order is fixed by the kind numbers: kind 1 is row 0, and so on. A new row also needs each 9
// in the loops and range tests below raised.
constexpr KindInfo kinds[] = {
    {u"BackgroundMusicList", u"Audio/BGM", u"BGM"},
    {u"BackgroundSoundList", u"Audio/BGS", u"BGS"},
    {u"SoundEffectList", u"Audio/SE", u"SE"},
    {u"EnemyImageList", u"Graphics/Enemies", u"EnemyImage"},
    {u"BackgroundList", u"Graphics/Backgrounds", u"Background"},
    {u"FloorList", u"Graphics/Dungeon/Floors", u"Texture"},
    {u"CeilingList", u"Graphics/Dungeon/Ceilings", u"Texture"},
    {u"WallList", u"Graphics/Dungeon/Walls", u"Texture"},
    {u"DoorList", u"Graphics/Dungeon/Doors", u"Texture"},
};

constexpr const char16_t* kCatalogueFile = u"Data/ResourceManager.xml";

// "%.1f" with a point whatever the process locale.
std::u16string oneDecimal(float value) {
    // Enough for any finite float: the largest has 39 digits before the point, plus a sign, the
    // point and one decimal.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 1);
    return toWide(std::string_view(buffer, size_t(result.ptr - buffer)));
}

std::u16string withSlashes(std::u16string_view path) {
    std::u16string result(path);
    for (char16_t& c : result)
        if (c == u'\\') c = u'/';
    return result;
}

}  // namespace

ResourceItem::~ResourceItem() = default;

// The caller passes the tag because the list, not the item, decides what an entry is called.
std::unique_ptr<Element> ResourceItem::toXML(std::u16string_view tagName) const {
    auto element = std::make_unique<Element>(std::u16string(tagName));
    element->setShortEmptyTag(true);
    element->setIntAttribute(u"id", id);
    element->setAttribute(u"path", toWide(path));
    return element;
}

std::unique_ptr<Element> ImageResourceItem::toXML(std::u16string_view tagName) const {
    // The base goes first, so the id and path stand before the image attributes.
    auto element = ResourceItem::toXML(tagName);
    element->setIntAttribute(u"movementType", movementType);
    element->setIntAttribute(u"scalingType", scalingType);
    return element;
}

void ResourceItemList::add(std::unique_ptr<ResourceItem> item) {
    int id = item->getId();
    // An id of -1 means that none was given, and the search for a free one starts at the list's
    // count.
    if (id == -1) id = getCount();
    // A taken id moves up to the next free one: with 0, 1 and 2 in use, an entry read with id 1
    // gets 3. Ids therefore stay unique within a list.
    while (isUsed(id)) {
        // The largest int cannot be raised, so the search starts over and takes the lowest free
        // id.
        if (id == INT_MAX) {
            id = 0;
            while (isUsed(id)) ++id;
            break;
        }
        ++id;
    }
    item->setId(id);
    ids.insert(id);
    // Must precede the move below, which leaves `item` null. The object itself stays where it is,
    // so the stored pointer remains good.
    paths.emplace(item->getPath(), item.get());
    items.push_back(std::move(item));
}

ResourceItem* ResourceItemList::findPath(std::string_view path) const {
    const auto found = paths.find(path);
    return found == paths.end() ? nullptr : found->second;
}

// The index is the place in the list, not the item's id; outside the list the answer is null.
ResourceItem* ResourceItemList::get(int index) const {
    return index >= 0 && index < getCount() ? items[static_cast<size_t>(index)].get() : nullptr;
}

GameResourceManager& GameResourceManager::getInstance() {
    static GameResourceManager manager;
    // A second static makes the load run once, after the manager is constructed. Code reached from
    // load must not call getInstance, because entering a static's initialization again from within
    // it is undefined.
    static const bool loaded = manager.load();
    (void)loaded;
    return manager;
}

bool GameResourceManager::load() { return loadFile(kCatalogueFile); }

// Answers true in every case; a failed read shows only in `unread`. A file that does not exist
// counts as an empty catalogue and may be saved later, while one that cannot be parsed leaves the
// lists as they were.
bool GameResourceManager::loadFile(std::u16string_view path) {
    const std::optional<std::filesystem::path> file = picture_io::resolveStored(std::u16string(path));
    // Cleared on each attempt, so a good load after a failed one permits saving again.
    unread = false;
    if (!file) {
        for (auto& [kind, list] : lists) list.clear();
        return true;
    }
    XMLParser document;
    if (!document.load(*file)) {
        logErrorLine(u"GameResourceManager: " + std::u16string(path) + u" could not be read; the catalogue is unchanged");
        unread = true;
        return true;
    }
    readDocument(document.getRootElement());
    return true;
}

std::unique_ptr<Element> GameResourceManager::toXmlElement() const {
    auto root = std::make_unique<Element>(u"ResourceManager");
    for (int kind = 1; kind <= 9; ++kind) {
        // Appended before the lookup, so a kind without entries still gets its empty list element.
        Element* list = root->appendChild(std::make_unique<Element>(kinds[kind - 1].listName));
        // One decimal is kept: a scale of 0.75 is read back as 0.8.
        if (kind == ResourceEnemyImage) list->setAttribute(u"scale", oneDecimal(enemyImageScale));
        // Uses find because this method is const, and indexing the map could insert a list.
        const auto found = lists.find(kind);
        if (found == lists.end()) continue;
        for (int i = 0; i < found->second.getCount(); ++i) list->appendChild(found->second.get(i)->toXML(kinds[kind - 1].itemName));
    }
    return root;
}

// Writes to whatever path it is given without asking `unread`; that test belongs to save.
bool GameResourceManager::saveAs(const std::filesystem::path& path) const {
    XMLParser document;
    document.setRootElement(toXmlElement());
    if (document.saveAs(path)) return true;
    showMessage("The resource catalogue " + path.string() + " could not be written.");
    return false;
}

bool GameResourceManager::save() {
    const platform::PathResult target = picture_io::projectResolver().resolveForWrite(kCatalogueFile);
    if (!target) {
        showMessage("The resource catalogue could not be written: " + target.error());
        return false;
    }
    // Writing now would replace entries in the file that never reached the lists.
    if (unread) {
        showMessage("The resource catalogue " + target.path().string() +
                    " could not be read, so it is not written.");
        return false;
    }
    std::error_code error;
    // The error code keeps this call from throwing. It is not looked at, as the result of saveAs
    // decides.
    std::filesystem::create_directories(target.path().parent_path(), error);
    const bool saved = saveAs(target.path());
    // Told after a failed write too, since folders may have been created by then.
    platform::noteFilesChanged();
    return saved;
}

// Only the enemy pictures have a scale. Setting one for another kind does nothing, and getScale
// answers 1 for it.
void GameResourceManager::setScale(int kind, float value) {
    if (kind == ResourceEnemyImage) enemyImageScale = value;
}

float GameResourceManager::getScale(int kind) const { return kind == ResourceEnemyImage ? enemyImageScale : 1.0f; }

bool GameResourceManager::readDocument(const Element* root) {
    // The lists own their items, so a pointer taken from one before a reload must not be used
    // afterwards.
    for (auto& [kind, list] : lists) list.clear();
    if (!root) return false;
    for (int kind = 1; kind <= 9; ++kind) {
        const Element* listElement = root->findElement(kinds[kind - 1].listName);
        // A list the document lacks simply stays empty.
        if (!listElement) continue;
        if (kind == ResourceEnemyImage) {
            // Without a usable attribute the scale keeps its present value.
            if (const XmlText* scale = listElement->findAttribute(u"scale")) {
                double value = 0;
                // A value a float cannot hold would be written back as "inf", which no reader takes.
                if (parseLeadingNumber(toMultiByte(*scale), value) && std::isfinite(static_cast<float>(value)))
                    enemyImageScale = static_cast<float>(value);
            }
        }
        for (const Element* child : listElement->getChildElements()) {
            // A missing id becomes -1, the value for which ResourceItemList::add chooses one.
            const int id = child->getIntAttribute(u"id", -1);
            // A path ends at its first control character: the import never lists such names,
            // and the writer could not give them back unchanged.
            std::u16string stored = withSlashes(child->getAttribute(u"path"));
            // A path of "a.png", a tab and "b" is kept as "a.png"; without a control character
            // nothing is cut.
            const auto control = std::find_if(stored.begin(), stored.end(), [](char16_t c) { return c < 0x20; });
            stored.erase(control, stored.end());
            std::string path = toMultiByte(stored);
            const std::u16string_view tag = child->name16();
            std::unique_ptr<ResourceItem> item;
            // Every entry of the background list is a background entry and no other list holds
            // one: the writer names entries by their list, so a misplaced tag would otherwise read
            // back as another kind of entry after a save.
            if (kind == ResourceBackground)
                item = std::make_unique<ImageResourceItem>(id, std::move(path), child->getIntAttribute(u"movementType", 0),
                                                           child->getIntAttribute(u"scalingType", 0));
            else if (tag == u"Texture")
                item = std::make_unique<TextureResourceItem>(id, std::move(path));
            else
                item = std::make_unique<ResourceItem>(id, std::move(path));
            addItem(kind, std::move(item));
        }
    }
    return true;
}

// Indexing creates an empty list for a kind not yet in the map, so there is always one to return.
// Lists outside kinds 1 to 9 are not written by toXmlElement.
ResourceItemList& GameResourceManager::getList(int kind) { return lists[kind]; }

std::u16string GameResourceManager::getResourceListFolder(int kind) const { return getResourceFolder(kind); }

// Takes a place in the enemy picture list, not an id. The result is empty when the place is
// outside the list or its path is empty.
std::u16string GameResourceManager::getPicturePath(int index) {
    const ResourceItem* item = getList(ResourceEnemyImage).get(index);
    if (!item || item->getPath().empty()) return {};
    return getResourceFolder(ResourceEnemyImage) + u"/" + toWide(item->getPath());
}

ResourceItemList& getResourceList(int kind) { return GameResourceManager::getInstance().getList(kind); }

int getResourceTypeCount() { return 9; }

// Counts from 0, unlike getResourceItemTagName, which takes a kind from 1: index 0 here and kind 1
// there mean the same row.
std::u16string getResourceTypeName(int index) { return index >= 0 && index < 9 ? kinds[index].listName : u""; }

std::u16string getResourceItemTagName(int kind) { return kind >= 1 && kind <= 9 ? kinds[kind - 1].itemName : u""; }

std::u16string getResourceFolder(int kind) {
    if (kind >= 1 && kind <= 9) return kinds[kind - 1].folder;
    // Tiles have a folder but no row in the table, hence no list or entry name.
    return kind == ResourceTile ? u"Graphics/Tile" : u"";
}

// Compares the folder together with the item's path, so `path` has to include the folder:
// "Graphics\Enemies\Bat.png" finds the enemy picture "Bat.png", but "Bat.png" alone does not. The
// first match in list order is returned.
ResourceItem* findResourceItem(int kind, std::u16string_view path) {
    const std::u16string wanted = withSlashes(path);
    const std::u16string folder = getResourceFolder(kind) + u"/";
    ResourceItemList& list = getResourceList(kind);
    for (int i = 0; i < list.getCount(); ++i) {
        ResourceItem* item = list.get(i);
        if (platform::equalsFolded(folder + toWide(item->getPath()), wanted)) return item;
    }
    return nullptr;
}

std::u16string getImageFolder(int type) {
    if (type == 10 || type == 14 || (type >= 19 && type <= 22)) return getResourceFolder(ResourceBackground);
    if (type == 11 || type == 13) return u"Graphics/System";
    // For type 15, for one, this is the parent of the folder its list uses;
    // getFloorImageResourceType tells which list that is.
    return u"Graphics/Dungeon";
}

int getFloorImageResourceType(int type) {
    switch (type) {
    case 15: case 23: return ResourceFloor;
    case 16: case 24: return ResourceCeiling;
    case 17: return ResourceWall;
    case 18: return ResourceDoor;
    default: return ResourceBackground;
    }
}

std::u16string getDirectionSuffix(int direction) {
    switch (direction) {
    case Direction::East: return u"_e";
    case Direction::South: return u"_s";
    case Direction::West: return u"_w";
    // No direction, or any unknown value, also takes the north picture.
    default: return u"_n";
    }
}

std::u16string getFileTitle(std::u16string_view path, bool withoutExtension) {
    const size_t slash = path.find_last_of(u"/\\");
    // The folder goes first, so a dot in a folder name is not mistaken for an extension.
    std::u16string name(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
    if (withoutExtension) {
        // Only the last extension is dropped: "a/b.c.png" gives "b.c".
        const size_t dot = name.rfind(u'.');
        if (dot != std::u16string::npos) name.resize(dot);
    }
    return name;
}

int scaledEnemyPictureSize(int pixels, float scale) {
    // The scale is rounded to whole tenths first, the precision the catalogue stores, and a
    // negative one counts as 0. The rest is integer arithmetic that rounds down: 101 pixels at
    // 1.26 give 101 * 13 / 10 = 131.
    const long long tenths = std::max(0LL, std::llround(static_cast<double>(scale) * 10.0));
    return static_cast<int>(static_cast<long long>(pixels) * tenths / 10);
}
