#pragma once
// The project's sprite list, "Data/SpriteList.xml": each "Sprite" element names a sheet picture,
// an optional colour key and offset, and animations (one per action and direction) of timed
// frames cut out of the sheet. Neither program writes the file.
#include <memory>
#include <string>
#include <vector>

#include "foundation/xml_parser.h"

class GameObject;

class SpriteList {
public:
    static SpriteList& getInstance();

    // Parses "Data/SpriteList.xml" (through the project's path resolver) and collects every
    // "Sprite" element in document order; a missing or unparsable file leaves the list empty
    // and gives false.
    bool load();
    // The same on a text (tools and tests).
    bool parse(std::u16string_view text);
    // The first "Sprite" element whose "id" equals id exactly; loads on first use; null for an
    // empty id or none.
    Element* readSprite(std::u16string_view id);
    int getSpriteCount() const { return static_cast<int>(sprites.size()); }
    Element* getSpriteElement(int index) const;

private:
    void collect();

    XMLParser document;
    std::vector<Element*> sprites;
    bool loaded = false;
};

// Gives the object the sheet and animations of the sprite id; false (the object unchanged)
// when the id, its picture or the picture's path is missing or bad.
bool readAnimations(GameObject& object, std::u16string_view spriteId);
// The same from a "Sprite" element of the caller's.
bool readAnimations(GameObject& object, const Element& sprite);
