#pragma once
// The process-wide cache of the small bitmaps controls share (tool-bar strips, tab buttons), by
// file name: exact, case-sensitive names. The first request reads the BMP file; later ones get
// the same picture. A shared pointer is the handle: it stays valid after put replaces its entry.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "media/bitmap.h"

namespace toolkit {

using BitmapHandle = std::shared_ptr<const Bitmap>;

class ResourceManager {
public:
    static ResourceManager& getInstance();

    bool contains(const std::string& name) const;
    // The cached picture, else the file read now (and cached); null when it cannot be read,
    // and nothing is cached, so a later request tries again.
    BitmapHandle getBitmap(const std::string& name);
    void put(const std::string& name, BitmapHandle bitmap);

    // A BMP file ("BM", then any depth the decoder knows) as a picture; null with one log line
    // naming the file when it is missing or damaged.
    static BitmapHandle loadBmpFile(const std::string& path);

private:
    mutable std::mutex mutex;
    std::map<std::string, BitmapHandle, std::less<>> bitmaps;
};

// The style's scroll-bar width (QApplication's style; 16 without one).
int getVerticalScrollBarWidth();

}  // namespace toolkit
