#pragma once

#include <QWidget>
#include <memory>

#include "Models/MainWindow/NoDisplayStateContent.h"

namespace ulvo {

class ViewContext;
class StoreBinding;
class SupportChipButton;
class SupportUnavailableContentView;

// What the main window shows while no display is available and an Adjust or Display section is
// still selected (until the window moves to the Support page): no display found, a rescan, and
// the way to the settings window. The requested page names the state (its object name is
// "no-display-explanation-" and the page), and the state takes the screen reader's focus whenever
// it appears; it never takes the keyboard focus. Main thread only; `context` outlives it.
class NoDisplayExplanationState final : public QWidget {
public:
    NoDisplayExplanationState(ViewContext& context, MainWindowTaskRoute requestedRoute, QWidget* parent = nullptr);
    ~NoDisplayExplanationState() override;

    void setRequestedRoute(MainWindowTaskRoute route);
    const NoDisplayExplanationContent& content() const { return content_; }
    SupportChipButton& rescanButton() const { return *rescan_; }
    SupportChipButton& settingsButton() const { return *settings_; }
    // How many times the state has handed the screen reader's focus to itself.
    int accessibilityFocusCount() const { return accessibilityFocusCount_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    ViewContext& context_;
    MainWindowTaskRoute requestedRoute_;
    NoDisplayExplanationContent content_;
    SupportUnavailableContentView* unavailable_ = nullptr;
    SupportChipButton* rescan_;
    SupportChipButton* settings_;
    int accessibilityFocusCount_ = 0;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
