#pragma once

#include <QWidget>
#include <string>
#include <string_view>

class QColor;
class QPainter;
class QRectF;

namespace ulvo {

class QuillaneViewContext;

// Draws the small symbol named `name` ("sun.max", "sun.min", "hand.tap"; a ring for any other) in
// the centred square of `rect`.
void paintSliderRowSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color);

// The symbol drawn before a panel slider row's title, at the size of the title's text.
class QuillaneMenuSliderRowIcon final : public QWidget {
    Q_OBJECT
public:
    QuillaneMenuSliderRowIcon(QuillaneViewContext& context, QWidget* parent = nullptr);

    void setSymbol(std::string name, int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuillaneViewContext& context_;
    std::string symbol_;
};

} // namespace ulvo
