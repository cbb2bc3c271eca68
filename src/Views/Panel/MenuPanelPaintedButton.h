#pragma once

#include <QAbstractButton>
#include <QColor>
#include <string>
#include "Views/Bridge/InterfaceText.h"

namespace ulvo {

// A flat button that draws its whole look from the theme: a rounded (or capsule) fill, an inside
// border and its text (after a symbol, when given one), with no bezel of the desktop's style. Its size hint is the text plus the
// padding, at least `minimumHeight`; it dims while disabled. Main thread only.
class MenuPanelPaintedButton final : public QAbstractButton {
    Q_OBJECT
public:
    // Draws its text as it stands: an "&" in it binds no Alt key.
    void setText(const QString& text) { setDrawnButtonText(*this, text); }
    struct Look {
        QColor fill;
        QColor border;
        QColor text;
        // Negative: a capsule (half the height).
        double cornerRadius = 6;
        int horizontalPadding = 12;
        int verticalPadding = 7;
        int minimumHeight = 30;
    };

    explicit MenuPanelPaintedButton(QWidget* parent = nullptr);

    void setLook(const Look& look);
    const Look& look() const { return look_; }
    // A system symbol drawn before the text in the text's colour, as tall as a line; none by default.
    void setSymbol(std::string name);
    const std::string& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double symbolSide() const;

    Look look_;
    std::string symbol_;
};

} // namespace ulvo
