/*
 * Forwards display change notices from a platform object to a sink through a gate shared with the
 * registered callback. The constructor registers first and then starts the watcher if asked; the
 * destructor undoes this and closes the gate last. A zero token marks a relay that never
 * registered, which makes catching up and destruction do nothing.
 */
#include "Platform/Shared/DisplayReconfigurationRelay.h"

#include <mutex>
#include <utility>

#include "Platform/ulvo_i2c.h"

namespace ulvo::platform {

static_assert(DisplayChange::beginConfiguration == ULVO_I2C_BEGIN_CONFIGURATION_FLAG,
              "the DDC layer reads the opening notice by the platform's own flag");

// Closed by the relay's end: a delivery that started before sees it open and
// finishes under its lock, one that starts after sees it closed.
struct DisplayReconfigurationRelay::Gate {
    std::mutex mutex;
    bool open = true;
    ReconfigurationCallback sink;
};

DisplayReconfigurationRelay::DisplayReconfigurationRelay(std::shared_ptr<DisplayPlatform> displays,
                                                         ReconfigurationCallback sink, WatcherUse watcherUse)
    : displays_(std::move(displays)), gate_(std::make_shared<Gate>()), watcherUse_(watcherUse) {
    if (!displays_ || !sink) return;
    gate_->sink = std::move(sink);
    // The callback holds the gate rather than the relay, so a delivery that outlasts the relay
    // still finds a live mutex and flag.
    const auto registration =
        displays_->registerReconfigurationCallback([gate = gate_](DisplayID display, DisplayChangeFlags flags) {
            // Held during the sink call, so the destructor waits for it; destroying the relay from
            // inside the sink would deadlock.
            std::lock_guard lock(gate->mutex);
            if (gate->open) gate->sink(display, flags);
        });
    if (registration.error != 0 || registration.token == 0) return;
    token_ = registration.token;
    if (watcherUse_ != WatcherUse::none) watching_ = displays_->startReconfigurationWatcher();
}

DisplayReconfigurationRelay::~DisplayReconfigurationRelay() {
    if (!token_) return;
    if (watching_ && watcherUse_ == WatcherUse::owned) displays_->stopReconfigurationWatcher();
    displays_->removeReconfigurationCallback(token_);
    std::lock_guard lock(gate_->mutex);
    gate_->open = false;
}

bool DisplayReconfigurationRelay::isRelaying() const {
    return token_ != 0;
}

bool DisplayReconfigurationRelay::isWatching() const {
    return watching_;
}

void DisplayReconfigurationRelay::catchUp() {
    // The token check also covers a null platform, since registration never happened then.
    if (token_) displays_->checkForReconfiguration();
}

ReconfigurationCallback ddcReconfigurationSink() {
    return [](DisplayID display, DisplayChangeFlags flags) { ulvo_i2c_post_reconfiguration(display, flags); };
}

} // namespace ulvo::platform
