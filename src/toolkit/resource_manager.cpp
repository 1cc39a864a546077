/*
 * Keeps bitmaps by name behind one mutex and reads BMP files on demand. getBitmap looks in the
 * map, loads through loadBmpFile on a miss, and stores the result; put replaces an entry directly.
 */
#include "toolkit/resource_manager.h"

#include <QApplication>
#include <QStyle>

#include "foundation/file_logger.h"
#include "platform/read_file.h"

namespace toolkit {

ResourceManager& ResourceManager::getInstance() {
    static ResourceManager instance;
    return instance;
}

bool ResourceManager::contains(const std::string& name) const {
    std::lock_guard lock(mutex);
    return bitmaps.count(name) != 0;
}

BitmapHandle ResourceManager::getBitmap(const std::string& name) {
    {
        std::lock_guard lock(mutex);
        if (auto it = bitmaps.find(name); it != bitmaps.end()) return it->second;
    }
    // The file is read with the mutex released, so a slow disk does not hold up other lookups. Two
    // threads may therefore load the same name at once.
    BitmapHandle loaded = loadBmpFile(name);
    if (!loaded) return nullptr;
    std::lock_guard lock(mutex);
    // try_emplace keeps an entry another thread stored meanwhile and returns that one, so both
    // callers share one picture and the second copy is dropped.
    return bitmaps.try_emplace(name, std::move(loaded)).first->second;
}

void ResourceManager::put(const std::string& name, BitmapHandle bitmap) {
    std::lock_guard lock(mutex);
    bitmaps[name] = std::move(bitmap);
}

BitmapHandle ResourceManager::loadBmpFile(const std::string& path) {
    platform::ReadFailure failure;
    const std::optional<std::string> bytes = platform::readRegularFile(path, &failure);
    if (!bytes) {
        logError("bitmap not loaded: %s", failure.message.c_str());
        return nullptr;
    }
    if (bytes->size() < 2 || bytes->compare(0, 2, "BM") != 0) {
        logError("bitmap not loaded: %s is not a BMP file", path.c_str());
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>();
    if (!bitmap->decodeBMP(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size())) {
        logError("bitmap not loaded: %s is damaged", path.c_str());
        return nullptr;
    }
    return bitmap;
}

int getVerticalScrollBarWidth() {
    if (!QApplication::instance()) return 16;
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace toolkit
