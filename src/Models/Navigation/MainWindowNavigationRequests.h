#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// How other windows ask the main window to show a section. A request sets the process-wide
// pending target and then tells every observer the target's raw value ("adjustColorFineTuning").
// The main window, when open, follows the notice (and clears the pending target); when it opens
// later it consumes the pending target instead. Main thread only.
namespace MainWindowNavigationRequests {

// The name of the notice: "MainWindowTargetRequested".
inline constexpr const char* targetRequestedNotificationName = "MainWindowTargetRequested";

std::optional<MainWindowTarget> pendingTarget();
void setPendingTarget(std::optional<MainWindowTarget> target);
// The pending target, cleared.
std::optional<MainWindowTarget> consumePendingTarget();

// Observes the notice; the handler gets the target's raw value. Returns a token for removal.
int addTargetRequestObserver(std::function<void(const std::string& targetRawValue)> handler);
void removeTargetRequestObserver(int token);

// Tells every observer (in the order they were added) about `target`.
void postTargetRequested(MainWindowTarget target);

} // namespace MainWindowNavigationRequests
} // namespace ulvo
