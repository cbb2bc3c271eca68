/*
 * Decides which page and section the main window shows, and what takes their place when no display
 * is connected. One constexpr table ties each section to its page and to its need for a display;
 * targets, taskRoute and needsDisplay all read it. A navigation request and a change in display
 * availability both consult needsDisplay and fall back to the live-health section, but they differ
 * in the page whose no-display state they show. The last function adapts a support summary for
 * that section.
 */
#include "Models/Navigation/MainWindowNavigation.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

namespace {

constexpr auto mainWindowTaskRouteRawValues = rawValueTable<MainWindowTaskRoute>(
    {
        {MainWindowTaskRoute::adjust, "adjust"},
        {MainWindowTaskRoute::modes, "modes"},
        {MainWindowTaskRoute::display, "display"},
        {MainWindowTaskRoute::support, "support"},
    },
    MainWindowTaskRoute::support);
static_assert(mainWindowTaskRouteRawValues.listsExactly(mainWindowTaskRouteAllCases));

// One row per section, in the order of MainWindowTarget.
struct MainWindowSectionRow {
    MainWindowTarget target;
    MainWindowTaskRoute route;
    bool needsDisplay;
};

// The order of rows matters twice: targets() lists a page's sections in this order, and the
// fallback in mainWindowSectionRow uses a target's numeric value as an index.
constexpr std::array<MainWindowSectionRow, 10> mainWindowSectionRows{{
    {MainWindowTarget::adjustEssentials, MainWindowTaskRoute::adjust, true},
    {MainWindowTarget::adjustColorFineTuning, MainWindowTaskRoute::adjust, true},
    {MainWindowTarget::modesPresets, MainWindowTaskRoute::modes, false},
    {MainWindowTarget::modesWorkModes, MainWindowTaskRoute::modes, false},
    {MainWindowTarget::modesDisplayGroups, MainWindowTaskRoute::modes, false},
    {MainWindowTarget::displayMonitorControls, MainWindowTaskRoute::display, true},
    {MainWindowTarget::displayColorProfile, MainWindowTaskRoute::display, true},
    {MainWindowTarget::displayResolution, MainWindowTaskRoute::display, true},
    {MainWindowTarget::supportLiveHealth, MainWindowTaskRoute::support, false},
    {MainWindowTarget::supportRecovery, MainWindowTaskRoute::support, false},
}};

// Evaluated at compile time, so a row out of order stops the build. The size comparison at the end
// catches a target that was added without a row, which the loop alone would not notice.
constexpr bool mainWindowSectionRowsFollowTheTargets() {
    for (std::size_t index = 0; index < mainWindowSectionRows.size(); ++index) {
        const auto& row = mainWindowSectionRows[index];
        if (row.target != mainWindowTargetAllCases[index]) {
            return false;
        }
    }
    return mainWindowSectionRows.size() == mainWindowTargetAllCases.size();
}
static_assert(mainWindowSectionRowsFollowTheTargets());

const MainWindowSectionRow& mainWindowSectionRow(MainWindowTarget target) {
    for (const auto& row : mainWindowSectionRows) {
        if (row.target == target) {
            return row;
        }
    }
    // Only a cast value outside the cases gets here; the support page works without a display.
    return mainWindowSectionRows[static_cast<std::size_t>(MainWindowTarget::supportLiveHealth)];
}

} // namespace

std::string rawValue(MainWindowTaskRoute route) {
    return std::string(mainWindowTaskRouteRawValues.rawValue(route));
}

template <>
std::optional<MainWindowTaskRoute> fromRawValue<MainWindowTaskRoute>(std::string_view rawValue) {
    return mainWindowTaskRouteRawValues.fromRawValue(rawValue);
}

std::string title(MainWindowTaskRoute route, Language language) {
    const bool english = language == Language::english;
    switch (route) {
    case MainWindowTaskRoute::adjust: return english ? "Adjust" : "조정";
    case MainWindowTaskRoute::modes: return english ? "Modes" : "모드";
    case MainWindowTaskRoute::display: return english ? "Display" : "디스플레이";
    case MainWindowTaskRoute::support: return english ? "Support" : "지원";
    }
    // Reached only by a cast value outside the cases. With no default label in the switch, a
    // compiler can still warn when a new page has no title.
    return english ? "Support" : "지원";
}

// Agrees with the needsDisplay flags of the section table, where the adjust and display rows are
// all true and the others all false. No assertion ties the two together, so change them together.
bool requiresDisplay(MainWindowTaskRoute route) {
    return route == MainWindowTaskRoute::adjust || route == MainWindowTaskRoute::display;
}

std::vector<MainWindowTarget> targets(MainWindowTaskRoute route) {
    std::vector<MainWindowTarget> result;
    for (const auto& row : mainWindowSectionRows) {
        if (row.route == route) {
            result.push_back(row.target);
        }
    }
    return result;
}

MainWindowTaskRoute taskRoute(MainWindowTarget target) {
    return mainWindowSectionRow(target).route;
}

bool needsDisplay(MainWindowTarget target) {
    return mainWindowSectionRow(target).needsDisplay;
}

std::string scrollPositionIdentifier(MainWindowTarget target) {
    return "main-window-subsection-" + rawValue(target);
}

void MainWindowNavigationState::request(MainWindowTarget target, bool hasDisplay) {
    if (needsDisplay(target) && !hasDisplay) {
        selectedTarget = MainWindowTarget::supportLiveHealth;
        // The page comes from the requested target, not from the section selected just above.
        // Asking for displayResolution without a display selects supportLiveHealth but shows the
        // no-display state of the display page.
        destination = MainWindowNoDisplayRoute{taskRoute(target)};
    } else {
        selectedTarget = target;
        destination = target;
    }
    showsOnboarding = false;
}

MainWindowDisplayAvailabilityOutcome MainWindowDisplayAvailabilityReconciler::reconcile(MainWindowTarget selectedTarget,
                                                                                        bool showsOnboarding,
                                                                                        bool hasDisplay) {
    // The onboarding counts as needing a display here, so without one it is closed even over a
    // section that could stay. The fallback result is stable: passed in again with still no
    // display, it keeps live health selected, since that section needs none and the onboarding is
    // off.
    if (hasDisplay || (!needsDisplay(selectedTarget) && !showsOnboarding)) {
        return {selectedTarget, selectedTarget, showsOnboarding};
    }
    return {MainWindowTarget::supportLiveHealth, MainWindowNoDisplayRoute{MainWindowTaskRoute::support}, false};
}

DisplaySupportSummary MainWindowSupportPresentation::liveHealthSummary(const DisplaySupportSummary& summary) {
    const auto opensSettingsDiagnostics = [](const SupportAction& action) {
        return action.kind == SupportActionKind::openSettingsDiagnostics;
    };
    DisplaySupportSummary result = summary;
    for (auto& row : result.capabilities) {
        std::erase_if(row.actions, opensSettingsDiagnostics);
    }
    for (auto& step : result.wizardSteps) {
        // The optional is tested before it is dereferenced, as a step may have no action. Only the
        // action is cleared, because erasing the step would shift the ones after it.
        if (step.action && opensSettingsDiagnostics(*step.action)) {
            step.action.reset();
        }
    }
    return result;
}

} // namespace ulvo
