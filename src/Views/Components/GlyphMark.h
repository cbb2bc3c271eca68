#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

#include "Models/Components/Glyph.h"

namespace ulvo {

// A glyph's bare line drawing over its whole `size` × `size` frame, 1.4 points wide, in `tint`
// or, without one, in the text colour of its surroundings (the palette's window text).
// Decorative: hidden from accessibility. Main thread only.
class GlyphMark final : public QWidget {
public:
    GlyphMark(Glyph glyph, double size, std::optional<QColor> tint = std::nullopt, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The colour the drawing is stroked in now.
    QColor strokeColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    double size_;
    std::optional<QColor> tint_;
};

} // namespace ulvo
