/*
 * Hands out pictures from two maps, one with the picture loaded for each path and one with copies
 * made for another colour key. A keyed request first gets the plain picture, so it loads the file
 * when needed and gives null when that fails. Erasing a path also drops its keyed copies, so a
 * later request copies the newly loaded picture.
 */
#include "media/image_manager.h"

#include "foundation/exception.h"
#include "media/picture_io.h"

ImageManager& ImageManager::getInstance() {
    static ImageManager instance;
    return instance;
}

std::shared_ptr<Image> ImageManager::getImage(const std::u16string& path) {
    if (path.empty()) return nullptr;
    if (auto it = images.find(path); it != images.end()) return it->second;
    auto image = std::make_shared<Image>();
    // Loading fails by returning false or by throwing an Exception; only the exception is logged
    // here.
    try {
        if (!image->load(path)) return nullptr;
    } catch (const Exception& e) {
        picture_io::logError(e.what());
        return nullptr;
    }
    return images.emplace(path, std::move(image)).first->second;
}

std::shared_ptr<Image> ImageManager::getKeyedImage(const std::u16string& path, COLORREF colorKey) {
    std::shared_ptr<Image> shared = getImage(path);
    if (!shared || shared->getBitmap().getColorKey() == colorKey) return shared;
    // A new pair starts as a null pointer, which marks the copy as still to be made.
    auto& copy = keyed[{path, colorKey}];
    if (!copy) {
        copy = std::make_shared<Image>(*shared);
        Bitmap& bitmap = copy->getBitmap();
        bitmap.setAlphaEnabled(shared->getBitmap().hasAlpha());
        bitmap.setColorKeyEnabled(shared->getBitmap().isColorKeyEnabled());
        bitmap.setColorKey(colorKey);
    }
    return copy;
}

void ImageManager::eraseWithPrefix(std::u16string_view prefix) {
    for (auto it = images.begin(); it != images.end();) {
        // The successor is taken first because erasing invalidates the iterator.
        auto next = std::next(it);
        if (std::u16string_view(it->first).starts_with(prefix)) erase(it);
        it = next;
    }
}

void ImageManager::erase(Map::iterator entry) {
    if (entry == images.end()) return;
    // The copies go first: the comparison reads the path inside the entry.
    for (auto it = keyed.begin(); it != keyed.end();) it = it->first.first == entry->first ? keyed.erase(it) : std::next(it);
    images.erase(entry);
}
