#pragma once

#include <QColor>
#include <QWidget>
#include <memory>

#include "Models/Components/StatusMarkerShape.h"

class QPainterPath;
class QRectF;

namespace ulvo {

class ViewContext;
class StoreBinding;

// The filled path of a marker shape in the centred square of `rect` (non-zero winding).
QPainterPath statusMarkerPath(StatusMarkerShape shape, const QRectF& rect);

// A small status symbol `size` × `size` points: the status's shape filled with the owner's colour,
// spoken by its label in the interface language. Main thread only; `context` outlives the view.
class StatusMarkerView final : public QWidget {
public:
    StatusMarkerView(const ViewContext& context, StatusMarker marker, QColor color, double size,
                     QWidget* parent = nullptr);
    ~StatusMarkerView() override;

    void setMarker(StatusMarker marker);
    void setColor(QColor color);
    StatusMarker marker() const { return marker_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    StatusMarker marker_;
    QColor color_;
    double size_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
