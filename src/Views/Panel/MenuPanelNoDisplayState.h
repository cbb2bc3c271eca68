#pragma once

#include <QWidget>

class QLabel;

namespace ulvo {

class MenuPanelPaintedButton;
class MenuPanelSymbol;
class ViewContext;

// Shown in place of the display sections when no display is connected: what happened, what to
// check, and a button that reads the displays again. Main thread only; the context must outlive it.
class MenuPanelNoDisplayState final : public QWidget {
    Q_OBJECT
public:
    explicit MenuPanelNoDisplayState(ViewContext& context, QWidget* parent = nullptr);

    void render();

    MenuPanelPaintedButton& refreshButton() const { return *refresh_; }
    QString titleText() const;

private:
    ViewContext& context_;
    MenuPanelSymbol* icon_;
    QLabel* title_;
    QLabel* description_;
    MenuPanelPaintedButton* refresh_;
};

} // namespace ulvo
