#pragma once

#include <QWidget>

class QLabel;

namespace ulvo {

class MenuPanelPaintedButton;
class MenuPanelSymbol;
class QuillaneViewContext;

// Shown in place of the display sections when no display is connected: what happened, what to
// check, and a button that reads the displays again. Main thread only; the context must outlive it.
class MenuPanelNoDisplayState final : public QWidget {
    Q_OBJECT
public:
    explicit MenuPanelNoDisplayState(QuillaneViewContext& context, QWidget* parent = nullptr);

    void render();

    MenuPanelPaintedButton& refreshButton() const { return *refresh_; }
    QString titleText() const;

private:
    QuillaneViewContext& context_;
    MenuPanelSymbol* icon_;
    QLabel* title_;
    QLabel* description_;
    MenuPanelPaintedButton* refresh_;
};

} // namespace ulvo
