#pragma once

#include <functional>

namespace ulvo {

// What the support surfaces of the main window (the Support page, its health check and symptoms,
// the no-display states) ask of the application beyond the window's own navigation: open the
// settings window, and show the getting-started guide again. The application installs the
// settings opener; the main window observes the guide request ("ShowGettingStartedRequested",
// carrying nothing). Main thread only.
namespace SupportWindowRequests {

// The name of the guide request.
inline constexpr const char* showGettingStartedNotificationName = "ShowGettingStartedRequested";

// Opens the settings window and brings the application forward (its windows come to the front
// even while another application is active). Without an installed opener nothing happens.
void openSettings();
// Installs the opener (an empty function removes it); returns the previous one.
std::function<void()> setOpenSettingsHandler(std::function<void()> handler);

// Asks every observer, in the order they were added, to show the getting-started guide.
void postShowGettingStarted();
// Returns a token for removal.
int addShowGettingStartedObserver(std::function<void()> handler);
void removeShowGettingStartedObserver(int token);

} // namespace SupportWindowRequests
} // namespace ulvo
