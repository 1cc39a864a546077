#pragma once
// The project's catalogue of music, sounds and pictures ("Data/ResourceManager.xml"): one list
// per resource kind, each entry a numbered path relative to the kind's folder ("/" separated);
// background entries also say how they move and scale. The naming rules of the floor pictures
// live here too.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/xml_parser.h"

// Resource kinds, numbered from 1.
enum ResourceType : int {
    ResourceBackgroundMusic = 1, ResourceBackgroundSound = 2, ResourceSoundEffect = 3,
    ResourceEnemyImage = 4, ResourceBackground = 5, ResourceFloor = 6, ResourceCeiling = 7,
    ResourceWall = 8, ResourceDoor = 9, ResourceTile = 10
};

class ResourceItem {
public:
    ResourceItem(int id, std::string path) : id(id), path(std::move(path)) {}
    virtual ~ResourceItem();
    // A new element of that name, written as a short empty tag, with "id" and "path".
    virtual std::unique_ptr<Element> toXML(std::u16string_view tagName) const;

    // The list sets the id as it adds the item; the path is fixed (the list looks items up by it).
    int getId() const { return id; }
    void setId(int value) { id = value; }
    const std::string& getPath() const { return path; }

protected:
    int id;
    std::string path;
};

class ImageResourceItem : public ResourceItem {
public:
    ImageResourceItem(int id, std::string path, int movementType, int scalingType)
        : ResourceItem(id, std::move(path)), movementType(movementType), scalingType(scalingType) {}
    std::unique_ptr<Element> toXML(std::u16string_view tagName) const override;
    int getMovementType() const { return movementType; }
    int getScalingType() const { return scalingType; }

private:
    int movementType;
    int scalingType;
};

// An entry read from a "Texture" element.
class TextureResourceItem : public ResourceItem {
public:
    using ResourceItem::ResourceItem;
};

class ResourceItemList {
public:
    // The item keeps its id when no other item has it; −1 becomes the current count; a number
    // in use is raised by 1 until it is free (past the largest int, the lowest free number).
    void add(std::unique_ptr<ResourceItem> item);
    int getCount() const { return static_cast<int>(items.size()); }
    ResourceItem* get(int index) const;
    // The first item with exactly that path, or null.
    ResourceItem* findPath(std::string_view path) const;
    void clear() {
        items.clear();
        ids.clear();
        paths.clear();
    }

private:
    bool isUsed(int id) const { return ids.count(id) != 0; }
    std::vector<std::unique_ptr<ResourceItem>> items;
    // The items' ids, and the first item of each path as added (the key views the item's own
    // path): adding or looking up n items takes time linear in n.
    std::unordered_set<int> ids;
    std::unordered_map<std::string_view, ResourceItem*> paths;
};

class GameResourceManager {
public:
    GameResourceManager() = default;
    GameResourceManager(const GameResourceManager&) = delete;
    GameResourceManager& operator=(const GameResourceManager&) = delete;

    // The program's catalogue, loaded on first use.
    static GameResourceManager& getInstance();
    // Reads "Data/ResourceManager.xml" through the project resolver; always true. A missing
    // file empties the lists; a file that does not parse leaves them as they were, is logged
    // and marks the catalogue unread, so that save refuses to replace it.
    bool load();
    bool loadFile(std::u16string_view path);
    bool isUnread() const { return unread; }
    // The root "ResourceManager" with the nine lists in kind order (each written even when
    // empty); "EnemyImageList" carries "scale" with one decimal.
    std::unique_ptr<Element> toXmlElement() const;
    // Writes the catalogue as an XML document, atomically. False after a message naming the
    // file when it cannot be written.
    bool saveAs(const std::filesystem::path& path) const;
    // saveAs to the project's "Data/ResourceManager.xml" (folder created); refused, with a
    // message, while the catalogue is unread.
    bool save();
    // Only kind 4 (enemy images) has a scale; every other kind answers 1.0.
    void setScale(int kind, float value);
    float getScale(int kind) const;
    // Clears every list, then reads kinds 1..9 from the document; false without a root.
    bool readDocument(const Element* root);
    ResourceItemList& getList(int kind);
    void addItem(int kind, std::unique_ptr<ResourceItem> item) { getList(kind).add(std::move(item)); }
    float getEnemyImageScale() const { return enemyImageScale; }
    std::u16string getResourceListFolder(int kind) const;
    // The path ("Graphics/Enemies/" + file) of the enemy picture at that index of the
    // catalogue; empty past the list or for an item without a file name.
    std::u16string getPicturePath(int index);

private:
    std::map<int, ResourceItemList> lists;
    float enemyImageScale = 1.3f;
    bool unread = false;
};

ResourceItemList& getResourceList(int kind);
int getResourceTypeCount();
// The list element name of kind index + 1 (index 0..8), "" otherwise.
std::u16string getResourceTypeName(int index);
// The entry element name of a kind 1..9 ("BGM", "BGS", "SE", "EnemyImage", "Background",
// "Texture"), "" otherwise.
std::u16string getResourceItemTagName(int kind);
std::u16string getResourceFolder(int kind);
// The first item whose folder + "/" + path names the same file as path (backslashes turned
// into "/", ASCII case ignored), or null.
ResourceItem* findResourceItem(int kind, std::u16string_view path);
// Floor picture naming rules.
std::u16string getImageFolder(int floorImageType);
int getFloorImageResourceType(int floorImageType);
// "_n", "_e", "_s", "_w" for north, east, south, west; "_n" otherwise.
std::u16string getDirectionSuffix(int direction);
std::u16string getFileTitle(std::u16string_view path, bool withoutExtension);

// A picture side of that many pixels at the catalogue's enemy-picture scale, in integers: the
// scale counts in tenths as the file keeps it ("%.1f"), so 100 at 1.3 is 130 (float
// arithmetic could give 129). Negative scales give 0.
int scaledEnemyPictureSize(int pixels, float scale);
