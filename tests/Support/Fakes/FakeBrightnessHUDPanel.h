#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/ManualMainQueue.h"
#include "Services/HUD/BrightnessHUDPanel.h"

namespace ulvo::test {

// A HUD panel on virtual time: it logs what is done to it with the queue's time, and a fade
// ends (alpha 0, completion called) when the queue reaches the end of its duration. Setting the
// alpha during a fade ends the fade at once; its completion still comes at the planned time.
class FakeBrightnessHUDPanel final : public BrightnessHUDPanel,
                                     public std::enable_shared_from_this<FakeBrightnessHUDPanel> {
public:
    struct Event {
        std::string what;
        // Milliseconds since the test's start.
        long long atMilliseconds = 0;
        bool operator==(const Event&) const = default;
    };

    FakeBrightnessHUDPanel(ManualMainQueue& queue, Date start) : queue_(queue), start_(start) {}

    bool isVisible() const override { return visible; }

    void setFrame(const DisplayRect& newFrame, bool redrawNow) override {
        frame = newFrame;
        frameRedraws.push_back(redrawNow);
    }

    void setAlphaValue(double newAlpha) override {
        alpha = newAlpha;
        if (fading) {
            fading = false;
            log("fade interrupted");
        }
    }

    void orderFrontRegardless() override {
        visible = true;
        log("front");
    }

    void orderOut() override {
        visible = false;
        log("out");
    }

    void fadeOut(double duration, std::function<void()> completion) override {
        fading = true;
        log("fade");
        const auto generation = ++fadeGeneration_;
        std::weak_ptr<FakeBrightnessHUDPanel> weak = weak_from_this();
        queue_.postAfter(duration, [weak, generation, completion = std::move(completion)] {
            if (const auto panel = weak.lock(); panel && panel->fading && panel->fadeGeneration_ == generation) {
                panel->fading = false;
                panel->alpha = 0;
                panel->log("faded");
            }
            completion();
        });
    }

    bool visible = false;
    double alpha = 1;
    bool fading = false;
    std::optional<DisplayRect> frame;
    std::vector<bool> frameRedraws;
    std::vector<Event> events;

private:
    void log(std::string what) {
        const auto elapsed = std::chrono::duration<double, std::milli>(queue_.now() - start_).count();
        events.push_back({std::move(what), std::llround(elapsed)});
    }

    ManualMainQueue& queue_;
    Date start_;
    std::uint64_t fadeGeneration_ = 0;
};

} // namespace ulvo::test
