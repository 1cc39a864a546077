#pragma once
// The textured quadrilateral fill: a picture mapped onto any four-cornered area by inverting a
// bilinear patch per pixel of the area's bounding box, sampled nearest-neighbour, honouring the
// texture's colour key or alpha channel, optionally shaded towards a colour along a gradient
// (the texture's Gradation). Corners are given top-left, bottom-left, bottom-right, top-right
// for an upright picture; other orders turn or mirror it.
#include "media/bitmap.h"

// Draw mode (copyMode false): onto target at the corners' coordinates. Copy mode: the bounding
// box written into target from its top-left pixel, clipped to target's size.
void fillTexturedQuad(const Image& texture, Image& target, bool copyMode, double x0, double y0,
                      double x1, double y1, double x2, double y2, double x3, double y3);

// Texture coordinates (s, t) in 0..1 of the point (px, py) for the corners p (x0, y0 .. x3, y3);
// false when the point has no solution.
bool solveQuadCoordinates(const double corners[8], double px, double py, double& s, double& t);

// Makes target a pre-warped copy: its surface recreated at the bounding box's size (each side at
// most 4096), filled in copy mode, then given the texture's colour key and alpha flag.
void createQuadImage(const Image& texture, double x0, double y0, double x1, double y1, double x2,
                     double y2, double x3, double y3, Image& target);

// Darkens the picture in place towards colour with a gradient across its columns.
void shadeImageColumns(Image& image, int start, int end, COLORREF color);
