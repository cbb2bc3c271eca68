#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace ulvo {

// The small line symbols the panel draws itself (the interface has no symbol font): screens,
// arrows, chevrons and the slider rows' icons, stroked in one colour and centred in the widget.
// Decorative: hidden from accessibility unless the owner gives it a name. Main thread only.
class MenuPanelSymbol final : public QWidget {
    Q_OBJECT
public:
    enum class Shape {
        laptop,
        display,
        displayWarning,
        refresh,
        counterclockwise,
        upDownChevron,
        rightChevron,
        checkmark,
        sun,
        thermometer,
        halfCircle,
        hardwareDirect,
    };

    MenuPanelSymbol(Shape shape, double size, QWidget* parent = nullptr);

    Shape shape() const { return shape_; }
    void setShape(Shape shape);
    void setColor(const QColor& color);
    void setBackdrop(const QColor& fill, double cornerRadius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    double size_;
    QColor color_;
    QColor backdrop_;
    double backdropRadius_ = 0;
};

// A borderless button that shows only a symbol (the header's rescan button). Its accessible name
// and tool tip carry its meaning.
class MenuPanelSymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    MenuPanelSymbolButton(MenuPanelSymbol::Shape shape, double size, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuPanelSymbol* symbol_;
};

} // namespace ulvo
