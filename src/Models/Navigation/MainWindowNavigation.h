#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Models/Language.h"
#include "Models/RawValue.h"
#include "Models/Support/MainWindowTarget.h"
#include "Models/Support/DisplaySupportSummary.h"

namespace ulvo {

// The main window's pages, in the order the window shows them. Adjust and Display act on a
// display and have a no-display state of their own; Modes and Support work without one.
enum class MainWindowTaskRoute {
    adjust,
    modes,
    display,
    support,
};

inline constexpr std::array<MainWindowTaskRoute, 4> mainWindowTaskRouteAllCases{
    MainWindowTaskRoute::adjust,
    MainWindowTaskRoute::modes,
    MainWindowTaskRoute::display,
    MainWindowTaskRoute::support,
};

// The case name; also the page's identity.
std::string rawValue(MainWindowTaskRoute route);
// Exactly a case name, case-sensitive; nothing for any other text.
template <>
std::optional<MainWindowTaskRoute> fromRawValue<MainWindowTaskRoute>(std::string_view rawValue);

// The page title: English for english, Korean for every other language.
std::string title(MainWindowTaskRoute route, Language language);
// True for the pages that act on a display (adjust and display).
bool requiresDisplay(MainWindowTaskRoute route);
// The page's sections, in the order the page lists them.
std::vector<MainWindowTarget> targets(MainWindowTaskRoute route);

// The page a section belongs to.
MainWindowTaskRoute taskRoute(MainWindowTarget target);
// Whether the section shows a display's controls and so needs a connected display.
bool needsDisplay(MainWindowTarget target);

// The identifier of the section's scroll position: "main-window-subsection-" and its raw value.
std::string scrollPositionIdentifier(MainWindowTarget target);

// The page's no-display state, shown instead of a section that needs a display that is missing.
struct MainWindowNoDisplayRoute {
    MainWindowTaskRoute route = MainWindowTaskRoute::support;

    bool operator==(const MainWindowNoDisplayRoute&) const = default;
};

// What the window shows after a navigation decision: the section itself, or the no-display
// state of the section's page.
using MainWindowNavigationDestination = std::variant<MainWindowTarget, MainWindowNoDisplayRoute>;

// The main window's navigation, owned by the window; a plain value with no stored state elsewhere.
struct MainWindowNavigationState {
    MainWindowTarget selectedTarget = MainWindowTarget::adjustEssentials;
    MainWindowNavigationDestination destination = MainWindowTarget::adjustEssentials;
    bool showsOnboarding = false;

    // Another part of the program asks for `target`. A section that needs a display, asked for
    // while none is connected, selects the support page's live health and shows the no-display
    // state of the section's own page; any other request selects the section. Every request
    // hides the onboarding.
    void request(MainWindowTarget target, bool hasDisplay);

    bool operator==(const MainWindowNavigationState&) const = default;
};

struct MainWindowDisplayAvailabilityOutcome {
    MainWindowTarget selectedTarget = MainWindowTarget::adjustEssentials;
    MainWindowNavigationDestination destination = MainWindowTarget::adjustEssentials;
    bool showsOnboarding = false;

    bool operator==(const MainWindowDisplayAvailabilityOutcome&) const = default;
};

struct MainWindowDisplayAvailabilityReconciler {
    // Run whenever displays come or go. With a display, or on a section that needs none while
    // the onboarding is hidden, everything stays (the destination is the selected section).
    // Otherwise the window moves to the support page's live health with the support page's
    // no-display state and hides the onboarding, so nothing is left pointing at a display that
    // went away.
    static MainWindowDisplayAvailabilityOutcome reconcile(MainWindowTarget selectedTarget, bool showsOnboarding,
                                                          bool hasDisplay);
};

struct MainWindowSupportPresentation {
    // The summary as the live-health section shows it: that section already sits in the main
    // window, so every "open settings diagnostics" action is taken out (from the rows' action
    // lists and from the steps, which keep their place without an action). Everything else is
    // copied unchanged and in order.
    static DisplaySupportSummary liveHealthSummary(const DisplaySupportSummary& summary);
};

} // namespace ulvo
