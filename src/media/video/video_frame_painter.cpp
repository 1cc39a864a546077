/*
 * Computes the centred target rectangle first, then scales the picture into it over a black
 * background. Only integer arithmetic decides the size, so equal inputs give the same rectangle
 * for every caller.
 */
#include "media/video/video_frame_painter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "media/video/video_source.h"

namespace video {

QRect fittedFrameRect(int frameWidth, int frameHeight, int width, int height) {
    if (frameWidth <= 0 || frameHeight <= 0 || width <= 0 || height <= 0) return {};
    // Compare width / height ratios in integers: the frame is limited to 4,096 x 4,096.
    int shownWidth = width;
    // Tries the full width first: 1920 x 1080 in 800 x 600 gives height 450, placed at y 75. In
    // 800 x 400 that is too tall, so height 400 gives width 711, at x 44.
    int shownHeight = static_cast<int>(static_cast<int64_t>(width) * frameHeight / frameWidth);
    if (shownHeight > height) {
        shownHeight = height;
        shownWidth = static_cast<int>(static_cast<int64_t>(height) * frameWidth / frameHeight);
    }
    // Very flat or narrow frames can round down to 0, which would make the rectangle empty.
    shownWidth = std::max(shownWidth, 1);
    shownHeight = std::max(shownHeight, 1);
    return QRect((width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight);
}

void paintFrameFitted(QPainter& painter, const VideoFrame* frame, int width, int height) {
    painter.fillRect(QRect(0, 0, width, height), Qt::black);
    if (frame == nullptr || frame->pixels.empty()) return;
    const QRect target = fittedFrameRect(frame->width, frame->height, width, height);
    if (target.isEmpty()) return;
    // BGRA bytes are Format_RGB32 on little-endian machines; the alpha byte is not read.
    const QImage view(frame->pixels.data(), frame->width, frame->height, frame->width * 4, QImage::Format_RGB32);
    // Keeps the smoothing hint from leaking into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, view);
    painter.restore();
}

}  // namespace video
