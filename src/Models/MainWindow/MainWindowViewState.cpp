/*
 * Moves the main window between sections and picks what its content area shows. Requests pass
 * through navigateTo, which settles the target against the presence of a display, raises the
 * request counter and closes the guide. A highlight is tied to the counter's value at the time of
 * its request, and beginHighlight later checks that value when the page lands. Scrolling and
 * display changes alter the selection without touching the counter. The free functions at the end
 * answer the same questions for the tabs.
 */
#include "Models/MainWindow/MainWindowViewState.h"

#include "Models/MainWindow/MainWindowSectionScroll.h"

namespace ulvo {

namespace {

MainWindowTarget firstSectionWindowCanShow(bool hasDisplay) {
    return hasDisplay ? MainWindowTarget::adjustEssentials : MainWindowTarget::supportLiveHealth;
}

} // namespace

void MainWindowViewState::recordBlockedRoute(MainWindowTaskRoute route) {
    noDisplayRequestedRoute = route;
    focusedNoDisplayRoute = route;
}

void MainWindowViewState::appear(bool hasDisplay, std::optional<MainWindowTarget> pendingTarget,
                                 bool onboardingCompleted) {
    // Later calls stop here, so a pending target passed with them is ignored; it has to go through
    // navigateTo or receiveTargetRequest instead.
    if (didInitializeNavigation) return;
    didInitializeNavigation = true;
    selectedTarget = firstSectionWindowCanShow(hasDisplay);
    // A pending target takes precedence over the automatic guide: even with onboarding not
    // completed, the window goes to the target and the guide stays closed.
    if (pendingTarget) {
        navigateTo(*pendingTarget, hasDisplay);
        return;
    }
    if (hasDisplay && !onboardingCompleted) {
        selectedTarget = MainWindowTarget::adjustEssentials;
        onboardingOrigin = MainWindowOnboardingOrigin::automatic;
        showsOnboarding = true;
    }
}

void MainWindowViewState::navigateTo(MainWindowTarget target, bool hasDisplay) {
    if (target == MainWindowTarget::adjustColorFineTuning) form.showsColorFineTuning = true;
    MainWindowNavigationState navigation;
    navigation.request(target, hasDisplay);
    // The selection comes from the navigation result, not from the argument, because the request
    // may have been redirected for want of a display.
    selectedTarget = navigation.selectedTarget;
    // Raised even when the target is already selected, so asking twice for one section still gives
    // the page a new value to react to.
    navigationRequestID += 1;
    showsOnboarding = false;
    if (const auto* blocked = std::get_if<MainWindowNoDisplayRoute>(&navigation.destination)) {
        recordBlockedRoute(blocked->route);
    }
}

bool MainWindowViewState::receiveTargetRequest(std::string_view targetRawValue, bool hasDisplay) {
    const auto target = fromRawValue<MainWindowTarget>(targetRawValue);
    if (!target) return false;
    navigateTo(*target, hasDisplay);
    // Landing is judged by comparing the selection with the request. A redirected request still
    // returns true, since its text did name a target.
    if (selectedTarget == *target) {
        requestedHighlightTarget = *target;
        // Must be read after navigateTo. If the counter was 4, the request is stored with 5;
        // another navigation makes it 6, and beginHighlight then drops the request.
        requestedHighlightRequestID = navigationRequestID;
    } else {
        // Redirected to a no-display state: the section is not there to outline.
        requestedHighlightTarget.reset();
    }
    return true;
}

void MainWindowViewState::presentOnboardingHelp(bool hasDisplay) {
    selectedTarget = firstSectionWindowCanShow(hasDisplay);
    onboardingOrigin = MainWindowOnboardingOrigin::helpReentry;
    // Assigned rather than only set to true, so a guide that is already open closes when there is
    // no display.
    showsOnboarding = hasDisplay;
    if (!hasDisplay) recordBlockedRoute(MainWindowTaskRoute::support);
}

bool MainWindowViewState::finishOnboarding(bool hasDisplay) {
    // A guide reopened from help has the origin helpReentry and gives false here. The flag itself
    // is left for the caller to store.
    const bool storesCompletion = onboardingOrigin == MainWindowOnboardingOrigin::automatic;
    navigateTo(MainWindowTarget::adjustEssentials, hasDisplay);
    return storesCompletion;
}

void MainWindowViewState::reconcileDisplayAvailability(bool hasDisplay) {
    // The counter stays as it is here, so a highlight request made before the display change still
    // counts as belonging to the current navigation.
    const auto outcome =
        MainWindowDisplayAvailabilityReconciler::reconcile(selectedTarget, showsOnboarding, hasDisplay);
    selectedTarget = outcome.selectedTarget;
    showsOnboarding = outcome.showsOnboarding;
    if (const auto* blocked = std::get_if<MainWindowNoDisplayRoute>(&outcome.destination)) {
        recordBlockedRoute(blocked->route);
    }
}

void MainWindowViewState::selectFromScroll(MainWindowTaskRoute route,
                                           const std::map<MainWindowTarget, double>& headerOffsets) {
    // A late report from a page the user has left would otherwise pull the selection back to that
    // page.
    if (taskRoute(selectedTarget) != route) return;
    if (const auto nearest = sectionNearestReadingLine(route, headerOffsets)) selectedTarget = *nearest;
}

bool MainWindowViewState::beginHighlight(MainWindowTarget target) {
    if (!requestedHighlightTarget) return false;
    if (requestedHighlightRequestID != navigationRequestID) {
        // Its navigation has been overtaken: it can no longer land where it was asked for.
        requestedHighlightTarget.reset();
        return false;
    }
    // Another section landing within the same navigation leaves the request in place, so the right
    // section can still claim it afterwards.
    if (*requestedHighlightTarget != target) return false;
    requestedHighlightTarget.reset();
    form.highlightedTarget = target;
    return true;
}

void MainWindowViewState::endHighlight(MainWindowTarget target) {
    if (form.highlightedTarget == target) form.highlightedTarget.reset();
}

MainWindowContent MainWindowViewState::content(bool hasDisplay) const {
    // The guide is tested first and so covers the display pages as well as the no-display states.
    if (showsOnboarding) return MainWindowContent::onboarding;
    if (hasDisplay) return MainWindowContent::displayPages;
    switch (taskRoute(selectedTarget)) {
    case MainWindowTaskRoute::modes: return MainWindowContent::noDisplayModes;
    case MainWindowTaskRoute::support: return MainWindowContent::noDisplaySupport;
    // These two pages have no empty state of their own and share the generic one after the switch.
    case MainWindowTaskRoute::adjust:
    case MainWindowTaskRoute::display: break;
    }
    return MainWindowContent::genericNoDisplay;
}

bool isTabAvailable(MainWindowTaskRoute route, bool hasDisplay) {
    return hasDisplay || !requiresDisplay(route);
}

bool isTabCurrent(MainWindowTaskRoute route, MainWindowTarget selectedTarget, bool hasDisplay) {
    return taskRoute(selectedTarget) == route && isTabAvailable(route, hasDisplay);
}

MainWindowTarget tabTarget(MainWindowTaskRoute route) {
    // Needs at least one target for the route, because front() on an empty list is undefined.
    return targets(route).front();
}

} // namespace ulvo
