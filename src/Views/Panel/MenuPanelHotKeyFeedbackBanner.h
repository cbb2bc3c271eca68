#pragma once

#include <QWidget>

class QLabel;

namespace ulvo {

class MenuPanelSymbol;
class ViewContext;
struct BrightnessHotKeyFeedback;

// Repeats in the panel what the last brightness or volume key did: its title and its one-line
// message, on a soft accent card. The panel shows it whenever the store holds a feedback. Main
// thread only; the context must outlive it.
class MenuPanelHotKeyFeedbackBanner final : public QWidget {
    Q_OBJECT
public:
    explicit MenuPanelHotKeyFeedbackBanner(ViewContext& context, QWidget* parent = nullptr);

    void render(const BrightnessHotKeyFeedback& feedback);

    QString titleText() const;
    QString messageText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewContext& context_;
    MenuPanelSymbol* icon_;
    QLabel* title_;
    QLabel* message_;
};

} // namespace ulvo
