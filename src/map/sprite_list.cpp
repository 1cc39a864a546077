/*
 * Looks up sprites in the project's XML list and turns them into a sheet picture and animations on
 * a GameObject. The list is read on the first lookup, and the collected elements are pointers into
 * the document, so they are valid only until it is parsed again or cleared. Animations are stored
 * under the same action-plus-direction key that GameObject uses to find the current one.
 */
#include "map/sprite_list.h"

#include "map/color_code.h"
#include "map/sprite.h"
#include "media/image_manager.h"
#include "media/picture_io.h"

SpriteList& SpriteList::getInstance() {
    static SpriteList list;
    return list;
}

void SpriteList::collect() {
    sprites = document.getElements(u"Sprite");
    loaded = true;
}

bool SpriteList::load() {
    // Emptied before the document changes, so no pointer from an earlier parse remains if loading
    // fails.
    sprites.clear();
    // Set even when loading fails, so readSprite does not try the file again on each lookup.
    loaded = true;
    platform::PathResult file = picture_io::projectResolver().resolve(u"Data/SpriteList.xml");
    if (!file || !document.load(file.path())) {
        document.clear();
        return false;
    }
    collect();
    return true;
}

bool SpriteList::parse(std::u16string_view text) {
    sprites.clear();
    loaded = true;
    if (!document.parse(text)) {
        document.clear();
        return false;
    }
    collect();
    return true;
}

Element* SpriteList::readSprite(std::u16string_view id) {
    if (!loaded) load();
    if (id.empty()) return nullptr;
    for (Element* sprite : sprites)
        if (sprite->getAttribute(u"id") == id) return sprite;
    return nullptr;
}

Element* SpriteList::getSpriteElement(int index) const {
    return index >= 0 && static_cast<size_t>(index) < sprites.size() ? sprites[static_cast<size_t>(index)] : nullptr;
}

bool readAnimations(GameObject& object, std::u16string_view spriteId) {
    const Element* sprite = SpriteList::getInstance().readSprite(spriteId);
    return sprite && readAnimations(object, *sprite);
}

bool readAnimations(GameObject& object, const Element& sprite) {
    const std::u16string path = sprite.getAttribute(u"image");
    // A sheet path must stay inside the project folder.
    if (path.empty() || !picture_io::projectResolver().resolve(path)) return false;
    const std::u16string colorKey = sprite.getAttribute(u"colorKey");
    // A key of the sprite's own draws from a keyed copy: the shared sheet keeps its key.
    ImageManager& images = ImageManager::getInstance();
    // The mask keeps the low 24 bits of the colour code: 0xFF112233 becomes 0x112233.
    std::shared_ptr<Image> sheet = colorKey.empty() ? images.getImage(path)
                                                    : images.getKeyedImage(path, parseColorCode(colorKey) & 0xFFFFFF);
    // The last check that can fail; the object is changed only after it.
    if (!sheet) return false;
    object.setImage(sheet);
    auto& animations = object.getAnimations();
    animations.clear();
    const int offsetX = sprite.getIntAttribute(u"offsetX", 0);
    const int offsetY = sprite.getIntAttribute(u"offsetY", 0);
    for (const Element* animation : sprite.getElementsByTagName(u"Animation")) {
        const std::u16string action = animation->getAttribute(u"action");
        if (action.empty()) continue;
        // Elements with the same key share one list: their frames are appended in order, and the
        // last element's loop and sound win.
        AnimationList& list = animations[action + animation->getAttribute(u"direction")];
        for (const Element* frame : animation->getElementsByTagName(u"frame")) {
            AnimationData data;
            // The offset shifts only the position: x 16 with offsetX 32 cuts at 48, the size
            // unchanged.
            data.rect = Rect(frame->getIntAttribute(u"x", 0) + offsetX, frame->getIntAttribute(u"y", 0) + offsetY,
                             frame->getIntAttribute(u"width", 0), frame->getIntAttribute(u"height", 0));
            data.time = frame->getIntAttribute(u"time", 0);
            list.frames.push_back(data);
        }
        // Without a loop attribute the default 1 makes the animation repeat; only 0 turns that
        // off.
        list.loop = animation->getIntAttribute(u"loop", 1) != 0;
        list.sound = animation->getAttribute(u"sound");
    }
    return true;
}
