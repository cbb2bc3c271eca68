/*
 * Keeps callbacks in one process-wide map keyed by token; post runs a snapshot of them, and
 * removal goes by the token that addObserver returned.
 */
#include "Models/MainWindow/QuillaneGettingStartedRequests.h"

#include <map>
#include <utility>
#include <vector>

namespace ulvo::QuillaneGettingStartedRequests {

namespace {

struct GettingStartedObserverRegistry {
    std::map<int, std::function<void()>> observers;
    int nextToken = 1;
};

GettingStartedObserverRegistry& gettingStartedObserverRegistry() {
    static GettingStartedObserverRegistry registry;
    return registry;
}

} // namespace

int addObserver(std::function<void()> handler) {
    auto& registry = gettingStartedObserverRegistry();
    // Tokens count up from 1 and are not handed out again after a removal, so map order is also
    // the order of adding.
    const int token = registry.nextToken++;
    registry.observers.emplace(token, std::move(handler));
    return token;
}

void removeObserver(int token) {
    gettingStartedObserverRegistry().observers.erase(token);
}

void post() {
    // A copy: an observer may remove itself while being told.
    std::vector<std::function<void()>> handlers;
    // An observer added during the round is not in the copy and first hears the next post.
    for (const auto& [token, handler] : gettingStartedObserverRegistry().observers) handlers.push_back(handler);
    for (const auto& handler : handlers) handler();
}

} // namespace ulvo::QuillaneGettingStartedRequests
