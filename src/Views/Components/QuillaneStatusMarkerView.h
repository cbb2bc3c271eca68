#pragma once

#include <QColor>
#include <QWidget>
#include <memory>

#include "Models/Components/QuillaneStatusMarkerShape.h"

class QPainterPath;
class QRectF;

namespace ulvo {

class QuillaneViewContext;
class StoreBinding;

// The filled path of a marker shape in the centred square of `rect` (non-zero winding).
QPainterPath quillaneStatusMarkerPath(QuillaneStatusMarkerShape shape, const QRectF& rect);

// A small status symbol `size` × `size` points: the status's shape filled with the owner's colour,
// spoken by its label in the interface language. Main thread only; `context` outlives the view.
class QuillaneStatusMarkerView final : public QWidget {
public:
    QuillaneStatusMarkerView(const QuillaneViewContext& context, QuillaneStatusMarker marker, QColor color, double size,
                             QWidget* parent = nullptr);
    ~QuillaneStatusMarkerView() override;

    void setMarker(QuillaneStatusMarker marker);
    void setColor(QColor color);
    QuillaneStatusMarker marker() const { return marker_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const QuillaneViewContext& context_;
    QuillaneStatusMarker marker_;
    QColor color_;
    double size_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
