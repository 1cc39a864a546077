#pragma once
// ImageList: pictures of one size for trees, lists and their state marks. A picture is kept
// as an ARGB32 premultiplied QImage; with a mask colour set, pixels of that colour in the
// pictures added afterwards draw transparent. Built picture by picture or from a strip of
// pictures side by side. Owners hold it in a std::unique_ptr.
#include <QImage>
#include <optional>
#include <vector>

#include "media/color.h"

class QPainter;

namespace toolkit {

class ImageList {
public:
    // Pictures of width x height (each at least 1).
    ImageList(int width, int height, std::optional<COLORREF> maskColor = std::nullopt);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getCount() const { return static_cast<int>(pictures.size()); }
    std::optional<COLORREF> getMaskColor() const { return maskColor; }
    // Applies to the pictures added or replaced afterwards.
    void setMaskColor(std::optional<COLORREF> color);

    // Appends the picture (scaled to the list's size when it differs); answers its index, or
    // -1 for a null picture.
    int add(const QImage& picture);
    // Appends the strip cut into pictures of the list's width (a partial last one is left
    // out); answers the index of the first, or -1 when none was added.
    int addStrip(const QImage& strip);
    bool replace(int index, const QImage& picture);
    void remove(int index);
    void clear() { pictures.clear(); }

    // The picture, or null for an index outside the list.
    const QImage* getImage(int index) const;
    // Draws the picture with its top left at (x, y); false for an index outside the list.
    bool draw(QPainter& painter, int index, int x, int y) const;

private:
    QImage prepare(const QImage& picture) const;

    int width;
    int height;
    std::optional<COLORREF> maskColor;
    std::vector<QImage> pictures;
};

}  // namespace toolkit
