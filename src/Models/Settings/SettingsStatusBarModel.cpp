#include "Models/Settings/SettingsStatusBarModel.h"

#include <utility>

namespace ulvo {

SettingsStatusBarModel::SettingsStatusBarModel(MainQueue& mainQueue, std::string initialStoreMessage,
                                               std::function<void()> onChange)
    : mainQueue_(mainQueue), lastStoreMessage_(std::move(initialStoreMessage)), onChange_(std::move(onChange)) {}

SettingsStatusBarModel::~SettingsStatusBarModel() {
    hideTask_.cancel();
}

void SettingsStatusBarModel::storeMessageAssigned(const std::string& message) {
    // The store reports every assignment; only a different text is news.
    if (message == lastStoreMessage_) return;
    lastStoreMessage_ = message;
    show(message);
}

void SettingsStatusBarModel::present(const std::string& message) {
    lastStoreMessage_ = message;
    show(message);
}

void SettingsStatusBarModel::show(const std::string& message) {
    hideTask_.cancel();
    visible_ = message;
    hideTask_ = mainQueue_.postAfter(visibleSeconds, [this, remembered = message] { expire(remembered); });
    if (onChange_) onChange_();
}

void SettingsStatusBarModel::expire(const std::string& remembered) {
    // A newer text keeps its own time even if this timer was not cancelled in time.
    if (visible_ != remembered) return;
    visible_.reset();
    if (onChange_) onChange_();
}

} // namespace ulvo
