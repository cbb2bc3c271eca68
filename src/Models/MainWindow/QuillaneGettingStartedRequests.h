#pragma once

#include <functional>

namespace ulvo {

// How a part of the program asks the main window to show its getting-started guide again
// (the notice "QuillaneShowGettingStartedRequested", which carries nothing). An open window
// opens the guide (or, without a display, its Support page); nothing is kept for a window that is
// not open. Main thread only.
namespace QuillaneGettingStartedRequests {

inline constexpr const char* notificationName = "QuillaneShowGettingStartedRequested";

// Observes the notice. Returns a token for removal.
int addObserver(std::function<void()> handler);
void removeObserver(int token);
// Tells every observer, in the order they were added.
void post();

} // namespace QuillaneGettingStartedRequests
} // namespace ulvo
