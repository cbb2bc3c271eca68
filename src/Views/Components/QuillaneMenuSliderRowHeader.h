#pragma once

#include <QWidget>
#include <string>
#include <string_view>

class QColor;
class QPainter;
class QRectF;

namespace ulvo {

class QuillaneViewContext;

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
