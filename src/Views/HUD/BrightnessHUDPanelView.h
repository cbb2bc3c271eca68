#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>

#include "Services/HUD/BrightnessHUDPanel.h"
#include "Services/HUD/BrightnessHUDWindowController.h"

namespace ulvo {

class MainQueue;
class StoreBinding;
class BrightnessHUDViewModel;
struct BrightnessHUDCardContent;

// The HUD card: display name, the level (large, with a bar when it is a percentage) or the detail,
// and the detail under the bar; the icon in the warning colour for a skipped key. It draws the
// view model's current record and follows it on the next event-loop turn. Main thread only.
class BrightnessHUDCardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 280;
    static constexpr int cardHeight = 132;

    BrightnessHUDCardView(std::shared_ptr<BrightnessHUDViewModel> viewModel, MainQueue& mainQueue,
                          QWidget* parent = nullptr);
    ~BrightnessHUDCardView() override;

    // What the card shows now.
    const BrightnessHUDCardContent& content() const;
    // The bar's fill as drawn: a new level eases out towards the content's over 0.14 s.
    std::optional<double> displayedProgress() const { return displayedProgress_; }

    static constexpr int progressAnimationSteps = 7;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void animateProgress(double from, double to, int step, std::uint64_t generation);

    MainQueue& mainQueue_;
    std::shared_ptr<BrightnessHUDViewModel> viewModel_;
    std::unique_ptr<BrightnessHUDCardContent> content_;
    std::optional<double> displayedProgress_;
    // The card's rounded shape and outline, drawn once per size and scale: every key redraws the
    // card, and rasterizing the shape anew had been most of that.
    QPixmap background_;
    // Raised by every render, so an animation overtaken by a newer level stops.
    std::shared_ptr<std::uint64_t> progressGeneration_ = std::make_shared<std::uint64_t>(0);
    std::unique_ptr<StoreBinding> binding_;
};

// The window that carries the card: frameless, on top, never focused or activated, transparent
// to the pointer, out of the taskbar; hidden, never closed. The fade runs on the main queue, so it
// follows the queue's clock. Main thread only; `mainQueue` must outlive it.
class BrightnessHUDPanelView final : public BrightnessHUDPanel {
public:
    BrightnessHUDPanelView(std::shared_ptr<BrightnessHUDViewModel> viewModel, MainQueue& mainQueue);
    ~BrightnessHUDPanelView() override;

    bool isVisible() const override;
    void setFrame(const DisplayRect& frame, bool redrawNow) override;
    void setAlphaValue(double alpha) override;
    void orderFrontRegardless() override;
    void orderOut() override;
    void fadeOut(double duration, std::function<void()> completion) override;

    double alphaValue() const;
    BrightnessHUDCardView& card() const { return *card_; }

    // Steps of a fade; each takes duration / fadeSteps.
    static constexpr int fadeSteps = 9;

private:
    void fadeStep(int step, double duration, std::uint64_t generation, std::function<void()> completion);

    MainQueue& mainQueue_;
    std::unique_ptr<BrightnessHUDCardView> card_;
    // Raised by every opacity change that is not a fade step, so a fade under way stops.
    std::shared_ptr<std::uint64_t> fadeGeneration_;
};

// The panel factory the HUD window controller uses in the interface.
BrightnessHUDWindowController::PanelFactory makeBrightnessHUDPanelViewFactory(MainQueue& mainQueue);

} // namespace ulvo
