#pragma once
// The cache of shared pictures: each path (compared exactly) is loaded once and kept until it
// is erased or the program ends. Used by one thread at a time, like every picture.
#include <map>
#include <memory>
#include <string>

#include "media/bitmap.h"

class ImageManager {
public:
    using Map = std::map<std::u16string, std::unique_ptr<Image>>;

    static ImageManager& getInstance();
    // The cached picture of the path; loaded on first request. Null for an empty path or a
    // picture that fails to load (nothing is stored, so the next request tries again). The
    // cache keeps ownership.
    Image* getImage(const std::u16string& path);
    void erase(Map::iterator entry);
    void erase(const std::u16string& path) { erase(images.find(path)); }
    Map::iterator find(const std::u16string& path) { return images.find(path); }
    Map::iterator end() { return images.end(); }
    void clear() { images.clear(); }

private:
    Map images;
};
