#pragma once

#include <QWidget>

class QBoxLayout;

namespace ulvo {

class MenuPanelPaintedButton;
class MenuPanelWindowRequests;
class ViewContext;

// The panel's fixed bottom bar: open the main window, open the settings, quit. The three buttons
// sit in one row when they fit the width (the first takes what the others leave) and one under
// the other otherwise, each as wide as the footer. Every action goes through the panel's window
// requests, which first abandon a pending emergency confirmation and close the panel. Main thread
// only; the context and the requests must outlive it.
class MenuPanelFooter final : public QWidget {
    Q_OBJECT
public:
    MenuPanelFooter(ViewContext& context, MenuPanelWindowRequests& requests, QWidget* parent = nullptr);

    void render();

    MenuPanelPaintedButton& mainWindowButton() const { return *main_; }
    MenuPanelPaintedButton& settingsButton() const { return *settings_; }
    MenuPanelPaintedButton& quitButton() const { return *quit_; }
    bool isStacked() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    ViewContext& context_;
    MenuPanelWindowRequests& requests_;
    QBoxLayout* buttons_;
    MenuPanelPaintedButton* main_;
    MenuPanelPaintedButton* settings_;
    MenuPanelPaintedButton* quit_;
};

} // namespace ulvo
