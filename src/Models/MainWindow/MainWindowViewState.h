#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/Navigation/MainWindowNavigation.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// The user default (a Boolean in the application's own suite) that the guide which opened by itself
// was closed; absent reads as false.
inline constexpr const char* mainWindowOnboardingCompletedKey = "Ulvo.mainWindowOnboardingCompleted.v1";

// Why the getting-started guide is open: by itself on a first run, or asked for again.
enum class MainWindowOnboardingOrigin { automatic, helpReentry };

// What the content area below the top bar shows.
enum class MainWindowContent {
    onboarding,
    displayPages,
    noDisplayModes,
    noDisplaySupport,
    genericNoDisplay,
};

// The main window's own state: where it is (the selected section, the request counter the pages
// scroll on, the section to outline), whether the guide is open, what the no-display states show,
// and the view state of the display pages. A plain value, main thread only; the window holds one
// for the life of its view and every way of moving around the window goes through the operations
// below, so the rules are the same whoever asks.
struct MainWindowViewState {
    MainWindowTarget selectedTarget = MainWindowTarget::supportLiveHealth;
    // Raised by one on every navigateTo and never otherwise: each new value asks the visible page to
    // scroll to the selected section.
    std::int64_t navigationRequestID = 0;
    // The section to outline once the page lands on it, and the request it belongs to: a request
    // that cannot land on its own navigation is dropped, never shown on a later one.
    std::optional<MainWindowTarget> requestedHighlightTarget;
    std::int64_t requestedHighlightRequestID = 0;
    bool isFullScreen = false;
    bool didInitializeNavigation = false;
    bool showsOnboarding = false;
    MainWindowOnboardingOrigin onboardingOrigin = MainWindowOnboardingOrigin::automatic;
    MainWindowTaskRoute noDisplayRequestedRoute = MainWindowTaskRoute::support;
    std::map<std::string, std::string> noDisplayRenameDrafts;
    std::optional<DisplaySetupPreset> noDisplaySetupPresetPreview;
    // Where the screen reader's focus goes next (never the keyboard focus).
    std::optional<MainWindowTaskRoute> focusedNoDisplayRoute;
    std::optional<MainWindowTarget> focusedNoDisplayModesTarget;
    std::optional<MainWindowTarget> focusedNoDisplaySupportTarget;
    DisplayDetailFormState form;

    // The window's view is shown. The first time only: selects the first section the window can
    // show, then honours `pendingTarget` (already taken out of its slot by the caller) without a
    // highlight, or opens the guide by itself when there is a display and it was never completed.
    void appear(bool hasDisplay, std::optional<MainWindowTarget> pendingTarget, bool onboardingCompleted);

    // The one way to move: selects `target` (or the Support page's live health, recording the
    // blocked page, when it needs a display and there is none), raises the request counter and
    // closes the guide. Opens the colour fine-tuning for its target, even when redirected.
    void navigateTo(MainWindowTarget target, bool hasDisplay);

    // A request from another part of the program, carrying a target's raw value. Navigates there and
    // asks for the outline when the window actually lands on it. Returns false (and changes
    // nothing) for a text that names no target.
    bool receiveTargetRequest(std::string_view targetRawValue, bool hasDisplay);

    // The guide asked for again: opens it when there is a display; without one shows the Support
    // page's no-display state instead. Does not raise the request counter.
    void presentOnboardingHelp(bool hasDisplay);

    // Either button of the guide. Returns whether the completion flag is to be stored (only for a
    // guide that opened by itself), then goes to the first Adjust section.
    bool finishOnboarding(bool hasDisplay);

    // The display list turned empty or non-empty.
    void reconcileDisplayAvailability(bool hasDisplay);

    // The pages report a scroll position: selects the section nearest the reading line without
    // raising the request counter. Nothing changes when the page is not the selected target's.
    void selectFromScroll(MainWindowTaskRoute route, const std::map<MainWindowTarget, double>& headerOffsets);

    // The page landed on `target`: whether to outline it now. Consumes the request either way
    // when it is for another navigation or another target that can no longer land.
    bool beginHighlight(MainWindowTarget target);
    // The outline of `target` ends (1.6 s later); a newer outline on another target stays.
    void endHighlight(MainWindowTarget target);

    // What the content area shows now.
    MainWindowContent content(bool hasDisplay) const;

    bool operator==(const MainWindowViewState&) const = default;

private:
    void recordBlockedRoute(MainWindowTaskRoute route);
};

// Whether a page's tab can be used: pages that act on a display need one.
bool isTabAvailable(MainWindowTaskRoute route, bool hasDisplay);
// Whether a page's tab is shown as the current one: the selected section's page, when usable.
bool isTabCurrent(MainWindowTaskRoute route, MainWindowTarget selectedTarget, bool hasDisplay);
// The section a page's tab opens: the page's first section.
MainWindowTarget tabTarget(MainWindowTaskRoute route);

} // namespace ulvo
