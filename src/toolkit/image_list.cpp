/*
 * Stores pictures in one fixed size and draws them by index. Pictures enter the list through
 * prepare, which scales them, applies the mask colour and converts them for drawing. Indexes
 * follow the order of adding, and a removal moves the later ones down by one.
 */
#include "toolkit/image_list.h"

#include <QPainter>
#include <algorithm>

namespace toolkit {

ImageList::ImageList(int width, int height, std::optional<COLORREF> maskColor)
    : width(std::max(width, 1)), height(std::max(height, 1)) {
    setMaskColor(maskColor);
}

void ImageList::setMaskColor(std::optional<COLORREF> color) {
    if (color) color = *color & 0xFFFFFFu;
    maskColor = color;
}

// Scaling uses Qt's default fast mode, which blends no pixels, so the mask colour stays exact for
// the test after it. The test ignores alpha and runs before premultiplying, which would change the
// colours of translucent pixels.
QImage ImageList::prepare(const QImage& picture) const {
    QImage image = picture.size() == QSize(width, height)
                       ? picture.convertToFormat(QImage::Format_ARGB32)
                       : picture.scaled(width, height).convertToFormat(QImage::Format_ARGB32);
    if (maskColor) {
        QRgb key = qRgb(colorRed(*maskColor), colorGreen(*maskColor), colorBlue(*maskColor));
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu)) line[x] = 0;
            }
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int ImageList::add(const QImage& picture) {
    if (picture.isNull()) return -1;
    pictures.push_back(prepare(picture));
    return getCount() - 1;
}

int ImageList::addStrip(const QImage& strip) {
    if (strip.isNull() || strip.width() < width) return -1;
    int first = getCount();
    // With width 16, a 50-pixel strip gives pictures at 0, 16 and 32 and drops the last 2 columns.
    // A taller strip loses its lower rows; a shorter one is stretched by prepare.
    for (int x = 0; x + width <= strip.width(); x += width) {
        pictures.push_back(prepare(strip.copy(x, 0, width, std::min(height, strip.height()))));
    }
    return first;
}

bool ImageList::replace(int index, const QImage& picture) {
    if (index < 0 || index >= getCount() || picture.isNull()) return false;
    pictures[static_cast<size_t>(index)] = prepare(picture);
    return true;
}

void ImageList::remove(int index) {
    if (index >= 0 && index < getCount()) pictures.erase(pictures.begin() + index);
}

// The pointer leads into the vector, so adding, removing or clearing can invalidate it.
const QImage* ImageList::getImage(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return &pictures[static_cast<size_t>(index)];
}

bool ImageList::draw(QPainter& painter, int index, int x, int y) const {
    const QImage* image = getImage(index);
    if (!image) return false;
    painter.drawImage(x, y, *image);
    return true;
}

}  // namespace toolkit
