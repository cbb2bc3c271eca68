#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Foundation/MainQueue.h"

namespace ulvo {

// A window's copy of the store's one-line result text. A text is shown when the store's message
// changes while the window exists (an empty text shows an empty bar) and disappears 4 seconds after
// its arrival, counted from the next turn of the main loop; a newer text takes over at once and
// starts its own 4 seconds. The text that was current when the window appeared is not shown, and the
// store assigning the same text again is no change.
//
// A refusal (a request the store did not carry out, and why) is the one exception, on every path
// alike: it stays its whole 4 seconds. What the store says meanwhile that is no refusal (a display
// refresh, a result that followed) waits, and is shown after it for its own 4 seconds if it is still
// the store's latest text and no routine follow-up; a newer refusal, and the result of something the
// user does in this window, take over at once. Main thread only; `mainQueue` outlives the model.
// Destroying the model drops its timer.
class SettingsStatusBarModel {
public:
    static constexpr double visibleSeconds = 4.0;

    // `initialStoreMessage` is the store's text when the window appears; `onChange` runs after every
    // change of the visible text (shown, replaced or hidden).
    SettingsStatusBarModel(MainQueue& mainQueue, std::string initialStoreMessage, std::function<void()> onChange);
    ~SettingsStatusBarModel();
    SettingsStatusBarModel(const SettingsStatusBarModel&) = delete;
    SettingsStatusBarModel& operator=(const SettingsStatusBarModel&) = delete;

    // Every assignment of the store's message, equal ones included.
    void storeMessageAssigned(const std::string& message);
    // The store's count of refusals (a request it did not carry out, and why) after `message`, the
    // refusal, was assigned. Each new refusal is shown for its whole 4 seconds even in the words the
    // bar last had: the user asked again and must read that it was refused again. The first count
    // told is the one current when the window appeared, which is no news.
    void storeRefusalCounted(std::uint64_t count, const std::string& message);
    // The refusal the store's line holds now, until another text replaces it; none otherwise.
    const std::optional<std::string>& standingRefusal() const { return standingRefusal_; }
    // The result of something the user just did in this window: shown for its 4 seconds even when
    // the store's text was already the same (a file exported twice says so twice). The standing
    // refusal presented again (to a window that was closed when it came) keeps a refusal's time.
    void present(const std::string& message);

    // Says which store texts are the routine consequence of another change rather than a result of
    // their own (a display refresh's progress, the colour values it applied again). Such a text does
    // not replace a result still shown, so the user reads what their action did rather than its
    // aftermath; failures are results. Shown as usual when nothing else is.
    void setRoutineFollowUp(std::function<bool(const std::string&)> isRoutine);

    // The text the bar shows, or none while the bar is hidden.
    const std::optional<std::string>& visibleMessage() const { return visible_; }

private:
    void show(const std::string& message, bool refusal = false);
    void expire(const std::string& remembered);

    MainQueue& mainQueue_;
    std::string lastStoreMessage_;
    std::optional<std::string> visible_;
    std::optional<std::uint64_t> refusalCount_;
    std::optional<std::string> standingRefusal_;
    // Whether the text shown is itself a routine follow-up.
    bool visibleIsRoutine_ = false;
    // Whether the text shown is a refusal within its 4 seconds, and the store's latest text that
    // waits for them to end.
    bool refusalShown_ = false;
    std::optional<std::string> waiting_;
    std::function<bool(const std::string&)> isRoutine_;
    ScheduledTask hideTask_;
    std::function<void()> onChange_;
};

} // namespace ulvo
