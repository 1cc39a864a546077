#pragma once
// How a movie picture is shown: scaled to the area with its aspect ratio kept, centred, the rest
// black, filtered bilinearly. The movie window paints this way and the pause overlay copies the
// picture the same way, so the overlay lies exactly over what was shown.
#include <QRect>

class QPainter;

namespace video {

struct VideoFrame;

// The largest rectangle of the frame's aspect ratio inside width x height, centred; empty when
// either size is not positive.
QRect fittedFrameRect(int frameWidth, int frameHeight, int width, int height);

// Fills 0, 0, width, height with black and draws the frame (if any) fitted into it.
void paintFrameFitted(QPainter& painter, const VideoFrame* frame, int width, int height);

}  // namespace video
