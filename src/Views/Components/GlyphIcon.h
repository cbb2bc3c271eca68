#pragma once

#include <QColor>
#include <QWidget>

#include "Models/Components/Glyph.h"

namespace ulvo {

// A section icon `size` × `size` points: a tile tinted with `tint` (0.14 fill, 0.22 border,
// corner radius 0.3 × size), the glyph's drawing stroked `lineWidth` wide inside a 0.16 × size
// inset, and its two dots (0.42) inside a 0.1 × size inset. Decorative: hidden from accessibility.
// Main thread only.
class GlyphIcon final : public QWidget {
public:
    GlyphIcon(Glyph glyph, double size, double lineWidth, QColor tint, QWidget* parent = nullptr);

    void setTint(QColor tint);
    Glyph glyph() const { return glyph_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    double size_;
    double lineWidth_;
    QColor tint_;
};

} // namespace ulvo
