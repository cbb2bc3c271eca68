#pragma once

#include <QColor>
#include <QWidget>

class QBoxLayout;

namespace ulvo {

// A rounded rectangle behind content of the Modes pages (desk-setup tiles and plan lines, work-mode
// cards, naming forms): a fill and an optional border drawn inside the shape, with optional dashes.
// The owner picks the colours from the theme and sets them again when the theme changes. The
// content goes into `contentLayout()`, padded as given. Main thread only.
class ModesRoundedPanel final : public QWidget {
public:
    enum class Direction { vertical, horizontal };

    ModesRoundedPanel(Direction direction, QMargins padding, double cornerRadius, QWidget* parent = nullptr);

    QBoxLayout* contentLayout() const { return layout_; }
    // A transparent fill draws none; a border width of 0 draws no border.
    void setColors(QColor fill, QColor border, double borderWidth);
    // Dash pattern in points (on, off); empty for a solid border.
    void setDashes(std::vector<double> dashes);
    QColor fillColor() const { return fill_; }
    QColor borderColor() const { return border_; }
    double borderWidth() const { return borderWidth_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBoxLayout* layout_;
    double cornerRadius_;
    QColor fill_ = Qt::transparent;
    QColor border_ = Qt::transparent;
    double borderWidth_ = 0;
    std::vector<double> dashes_;
};

// A short text on a capsule of its own colour: the text in `color`, the capsule in the same colour
// at `fillOpacity`. Padded 7 points left and right and 3 above and below. Main thread only.
class ModesBadgeLabel final : public QWidget {
public:
    explicit ModesBadgeLabel(QWidget* parent = nullptr);

    void setBadge(const QString& text, const QFont& font, QColor color, double fillOpacity);
    QString text() const { return text_; }
    QColor color() const { return color_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
    double fillOpacity_ = 0.12;
};

} // namespace ulvo
