/*
 * Keeps one pending target and a list of observers for the whole process. The two are independent:
 * posting a notice does not set the pending target, so a caller that also wants to reach a window
 * opened later must call setPendingTarget first. Nothing here locks.
 */
#include "Models/Navigation/MainWindowNavigationRequests.h"

#include <map>
#include <utility>
#include <vector>

namespace ulvo::MainWindowNavigationRequests {

namespace {

struct MainWindowNavigationRegistry {
    std::optional<MainWindowTarget> pendingTarget;
    std::map<int, std::function<void(const std::string&)>> observers;
    // Tokens only count up and are not reused after a removal, so the map's key order is also the
    // order of adding.
    int nextToken = 1;
};

MainWindowNavigationRegistry& mainWindowNavigationRegistry() {
    static MainWindowNavigationRegistry registry;
    return registry;
}

} // namespace

std::optional<MainWindowTarget> pendingTarget() {
    return mainWindowNavigationRegistry().pendingTarget;
}

void setPendingTarget(std::optional<MainWindowTarget> target) {
    mainWindowNavigationRegistry().pendingTarget = target;
}

std::optional<MainWindowTarget> consumePendingTarget() {
    return std::exchange(mainWindowNavigationRegistry().pendingTarget, std::nullopt);
}

int addTargetRequestObserver(std::function<void(const std::string& targetRawValue)> handler) {
    auto& registry = mainWindowNavigationRegistry();
    const int token = registry.nextToken++;
    registry.observers.emplace(token, std::move(handler));
    return token;
}

void removeTargetRequestObserver(int token) {
    mainWindowNavigationRegistry().observers.erase(token);
}

void postTargetRequested(MainWindowTarget target) {
    const std::string raw = rawValue(target);
    // A copy: an observer may remove itself (or another) while being told.
    std::vector<std::function<void(const std::string&)>> handlers;
    for (const auto& [token, handler] : mainWindowNavigationRegistry().observers) handlers.push_back(handler);
    // An observer removed during this loop is still called this time, and one added waits for the
    // next notice.
    for (const auto& handler : handlers) handler(raw);
}

} // namespace ulvo::MainWindowNavigationRequests
