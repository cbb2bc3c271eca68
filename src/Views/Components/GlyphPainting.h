#pragma once

#include "Models/Components/Glyph.h"

class QPainterPath;
class QRectF;

namespace ulvo {

// A glyph's line drawing and its two dots as Qt paths, placed in `rect` by the glyph grid (the
// largest centred square; a rectangle without area gives empty paths). The drawing is meant to
// be stroked, the dots filled with the even-odd rule.
QPainterPath glyphDrawingPath(Glyph glyph, const QRectF& rect);
QPainterPath glyphDotsPath(Glyph glyph, const QRectF& rect);

} // namespace ulvo
