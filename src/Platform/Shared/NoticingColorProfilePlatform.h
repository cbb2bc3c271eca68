#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/ColorProfilePlatform.h"
#include "Platform/Shared/NoticeRegistry.h"

namespace ulvo::platform {

// The change notices of a profile registry whose whole content can be read as one comparable
// `State` (a fingerprint of its files, a change counter): the observers, the state last
// delivered, and a watcher that checks on its own thread. A check compares the registry's state
// now with the one last delivered and gives every observer as many notices as the subclass counts
// between the two. What the registry holds, and how it is watched, is the subclass's.
//
// A subclass stops its watcher in its own destructor, so that no check reaches it half
// destroyed. Thread-safe, as ColorProfilePlatform asks.
template <typename State>
class NoticingColorProfilePlatform : public ColorProfilePlatform {
public:
    ProfileChangeObserverToken addProfileChangeObserver(std::function<void()> observer) final {
        if (!observer) return 0;
        // Notices start with the registry as it is now.
        return observers_.add(std::move(observer), registryState());
    }

    void removeProfileChangeObserver(ProfileChangeObserverToken token) final { observers_.remove(token); }

    void checkForProfileChanges() final {
        const auto delivery = observers_.hold();
        auto current = registryState();
        if (!current) return;
        std::uint64_t notices = 0;
        const auto tokens = observers_.advance(std::move(*current), [&](const State& before, const State& now) {
            notices = noticesBetween(before, now);
            return notices > 0;
        });
        if (!tokens) return;
        for (std::uint64_t notice = 0; notice < notices; ++notice) observers_.deliver(*tokens);
    }

    bool startProfileChangeWatcher() final {
        observers_.startFrom(registryState());
        return startWatching();
    }

    void stopProfileChangeWatcher() final { stopWatching(); }

protected:
    // Held through a change and its notice, so that the watcher cannot deliver the change first on
    // its own thread.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> holdNotices() { return observers_.hold(); }

    // The registry's state now; nothing when it cannot be read (no notice then).
    virtual std::optional<State> registryState() const = 0;
    // How many notices a change from `before` to `now` gives each observer; 0 for none.
    virtual std::uint64_t noticesBetween(const State& before, const State& now) const = 0;
    // Starts the watcher, which calls checkForProfileChanges() on every change it sees; true when
    // it runs (also when it already ran).
    virtual bool startWatching() = 0;
    virtual void stopWatching() = 0;

private:
    NoticeRegistry<std::function<void()>, State> observers_;
};

} // namespace ulvo::platform
