#include "Models/MainWindow/Support/SupportWindowRequests.h"

#include <map>
#include <utility>
#include <vector>

namespace ulvo::SupportWindowRequests {
namespace {

std::function<void()>& supportSettingsOpener() {
    static std::function<void()> opener;
    return opener;
}

struct SupportGuideObservers {
    int nextToken = 1;
    std::map<int, std::function<void()>> handlers;
};

SupportGuideObservers& supportGuideObservers() {
    static SupportGuideObservers observers;
    return observers;
}

} // namespace

void openSettings() {
    // A copy, so that an opener replacing itself while it runs stays alive until it returns.
    const auto opener = supportSettingsOpener();
    if (opener) opener();
}

std::function<void()> setOpenSettingsHandler(std::function<void()> handler) {
    return std::exchange(supportSettingsOpener(), std::move(handler));
}

void postShowGettingStarted() {
    // Observers may come and go while they are told; each present at the start is told once.
    std::vector<int> tokens;
    for (const auto& entry : supportGuideObservers().handlers) tokens.push_back(entry.first);
    for (const int token : tokens) {
        const auto found = supportGuideObservers().handlers.find(token);
        if (found == supportGuideObservers().handlers.end()) continue;
        const auto handler = found->second;
        if (handler) handler();
    }
}

int addShowGettingStartedObserver(std::function<void()> handler) {
    auto& observers = supportGuideObservers();
    const int token = observers.nextToken++;
    observers.handlers.emplace(token, std::move(handler));
    return token;
}

void removeShowGettingStartedObserver(int token) {
    supportGuideObservers().handlers.erase(token);
}

} // namespace ulvo::SupportWindowRequests
