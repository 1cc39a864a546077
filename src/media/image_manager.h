#pragma once
// The cache of shared pictures: each path (compared exactly) is loaded once and kept until it
// is erased or the program ends. Pictures are shared: one handed out lives while its user
// keeps it, also after the cache let go of it. Used by one thread at a time, like every
// picture.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "media/bitmap.h"

class ImageManager {
public:
    using Map = std::map<std::u16string, std::shared_ptr<Image>>;

    static ImageManager& getInstance();
    // The cached picture of the path; loaded on first request. Null for an empty path or a
    // picture that fails to load (nothing is stored, so the next request tries again).
    std::shared_ptr<Image> getImage(const std::u16string& path);
    // The picture of the path drawn with another colour key: the cached picture itself when
    // its key is that one, else a copy of it with that key (cached too), so that the shared
    // picture other users draw from keeps its own key.
    std::shared_ptr<Image> getKeyedImage(const std::u16string& path, COLORREF colorKey);
    void erase(Map::iterator entry);
    void erase(const std::u16string& path) { erase(images.find(path)); }
    Map::iterator find(const std::u16string& path) { return images.find(path); }
    // Drops every cached picture whose path begins with the prefix.
    void eraseWithPrefix(std::u16string_view prefix);
    Map::iterator end() { return images.end(); }
    void clear() {
        images.clear();
        keyed.clear();
    }

private:
    Map images;
    std::map<std::pair<std::u16string, COLORREF>, std::shared_ptr<Image>> keyed;
};
