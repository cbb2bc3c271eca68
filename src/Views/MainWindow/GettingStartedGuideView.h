#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "Models/MainWindow/GettingStartedGuideContent.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ulvo {

class PanelFrame;
class ViewContext;
class StoreBinding;
class SupportChipButton;

// The getting-started card shown in place of the window's content: the product, one sentence on
// where things are, and two buttons that both call `onFinish` (the window decides what finishing
// stores and where it goes). While it is shown, Skip answers Escape and Finish Return wherever the
// focus is in the window, and its first button takes the focus when it appears. The card is at most 640
// points wide, centred, and centred vertically when it fits; otherwise the area scrolls. The
// buttons stand side by side when they fit, else stacked with Finish above Skip. Main thread only;
// `context` outlives it.
class GettingStartedGuideView final : public QWidget {
public:
    GettingStartedGuideView(const ViewContext& context, std::function<void()> onFinish, QWidget* parent = nullptr);
    ~GettingStartedGuideView() override;

    QAbstractButton& skipButton() const;
    QAbstractButton& finishButton() const;
    QLabel& titleLabel() const { return *title_; }
    QLabel& summaryLabel() const { return *summary_; }
    PanelFrame& card() const { return *card_; }
    QScrollArea& scrollArea() const { return *scroll_; }
    GettingStartedGuideButtonArrangement buttonArrangement() const { return arrangement_; }
    // The button Tab reaches first: the one drawn first (Skip side by side, Finish stacked).
    QAbstractButton& firstButton() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void arrangeButtons();
    void finish();

    const ViewContext& context_;
    std::function<void()> onFinish_;
    QScrollArea* scroll_;
    QWidget* centring_;
    PanelFrame* card_;
    QLabel* title_;
    QLabel* summary_;
    QWidget* buttons_;
    QBoxLayout* buttonLayout_;
    QPushButton* skip_;
    SupportChipButton* finish_;
    GettingStartedGuideButtonArrangement arrangement_ = GettingStartedGuideButtonArrangement::sideBySide;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
