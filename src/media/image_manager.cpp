#include "media/image_manager.h"

#include "foundation/exception.h"
#include "media/picture_io.h"

ImageManager& ImageManager::getInstance() {
    static ImageManager instance;
    return instance;
}

Image* ImageManager::getImage(const std::u16string& path) {
    if (path.empty()) return nullptr;
    if (auto it = images.find(path); it != images.end()) return it->second.get();
    auto image = std::make_unique<Image>();
    try {
        if (!image->load(path)) return nullptr;
    } catch (const Exception& e) {
        picture_io::logError(e.what());
        return nullptr;
    }
    return images.emplace(path, std::move(image)).first->second.get();
}

void ImageManager::erase(Map::iterator entry) {
    if (entry != images.end()) images.erase(entry);
}
