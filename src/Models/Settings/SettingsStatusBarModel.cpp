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
    // A refusal's count follows its text, so any text assigned since stands in its place.
    standingRefusal_.reset();
    // The store reports every assignment; only a different text is news.
    if (message == lastStoreMessage_) return;
    lastStoreMessage_ = message;
    if (refusalShown_) {
        // The refusal keeps its time; the latest text follows it (a refusal's own text is counted
        // right after it is assigned, and then takes over at once).
        waiting_ = message;
        return;
    }
    const bool routine = isRoutine_ && isRoutine_(message);
    if (routine && visible_ && !visibleIsRoutine_) return;
    show(message);
    visibleIsRoutine_ = routine;
}

void SettingsStatusBarModel::storeRefusalCounted(std::uint64_t count, const std::string& message) {
    const bool known = refusalCount_.has_value();
    if (known && *refusalCount_ == count) return;
    refusalCount_ = count;
    if (!known) return;
    standingRefusal_ = message;
    lastStoreMessage_ = message;
    show(message, true);
    visibleIsRoutine_ = false;
}

void SettingsStatusBarModel::setRoutineFollowUp(std::function<bool(const std::string&)> isRoutine) {
    isRoutine_ = std::move(isRoutine);
}

void SettingsStatusBarModel::present(const std::string& message) {
    lastStoreMessage_ = message;
    show(message, standingRefusal_ == message);
    visibleIsRoutine_ = false;
}

void SettingsStatusBarModel::show(const std::string& message, bool refusal) {
    hideTask_.cancel();
    visible_ = message;
    refusalShown_ = refusal;
    waiting_.reset();
    // The 4 seconds count from the next turn of the main loop, when the bar can be drawn: the work
    // that assigned the text may go on in this turn (a save that waits for a lock another program
    // holds), and a count started here had hidden the text before it was ever on screen.
    hideTask_ = mainQueue_.postAfter(0, [this, remembered = message] {
        hideTask_ = mainQueue_.postAfter(visibleSeconds, [this, remembered] { expire(remembered); });
    });
    if (onChange_) onChange_();
}

void SettingsStatusBarModel::expire(const std::string& remembered) {
    // A newer text keeps its own time even if this timer was not cancelled in time.
    if (visible_ != remembered) return;
    refusalShown_ = false;
    // What the store said during a refusal follows it, unless it is only a refresh's aftermath.
    if (auto waiting = std::exchange(waiting_, std::nullopt);
        waiting && *waiting == lastStoreMessage_ && !(isRoutine_ && isRoutine_(*waiting))) {
        show(*waiting);
        visibleIsRoutine_ = false;
        return;
    }
    visible_.reset();
    if (onChange_) onChange_();
}

} // namespace ulvo
