/*
 * These tests cover how the main window picks a page and a section, and what it shows when no
 * display is connected. Each section maps to one page, and both convert to and from exact text
 * names. A request sets the selection and destination at once and hides onboarding, while
 * reconciling works out a new selection, destination and onboarding flag when display availability
 * matters. Both redirect to the live health section when the wanted section needs a display that
 * is absent, but they record different pages in the no-display destination. The last test covers
 * the summary shown in that live health section.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Navigation/MainWindowNavigation.h"

namespace ulvo {
namespace {

using Target = MainWindowTarget;
using Route = MainWindowTaskRoute;

TEST(MainWindowNavigation, EachSectionBelongsToItsPageAndSaysWhetherItNeedsADisplay) {
    struct Case {
        Target target;
        Route route;
        bool needsDisplay;
        const char* anchorIdentifier;
    };
    // The rows stand in the same order as mainWindowTargetAllCases, since the loop compares the
    // two by index. A new or moved section must be placed at the matching position here.
    const std::vector<Case> cases{
        {Target::adjustEssentials, Route::adjust, true, "main-window-subsection-adjustEssentials"},
        {Target::adjustColorFineTuning, Route::adjust, true, "main-window-subsection-adjustColorFineTuning"},
        {Target::modesPresets, Route::modes, false, "main-window-subsection-modesPresets"},
        {Target::modesWorkModes, Route::modes, false, "main-window-subsection-modesWorkModes"},
        {Target::modesDisplayGroups, Route::modes, false, "main-window-subsection-modesDisplayGroups"},
        {Target::displayMonitorControls, Route::display, true, "main-window-subsection-displayMonitorControls"},
        {Target::displayColorProfile, Route::display, true, "main-window-subsection-displayColorProfile"},
        {Target::displayResolution, Route::display, true, "main-window-subsection-displayResolution"},
        {Target::supportLiveHealth, Route::support, false, "main-window-subsection-supportLiveHealth"},
        {Target::supportRecovery, Route::support, false, "main-window-subsection-supportRecovery"},
    };
    // This has to be an ASSERT: it ends the test on a size mismatch, before the loop could index
    // past the end of the shorter list.
    ASSERT_EQ(cases.size(), mainWindowTargetAllCases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& testCase = cases[index];
        SCOPED_TRACE(rawValue(testCase.target));
        EXPECT_EQ(mainWindowTargetAllCases[index], testCase.target);
        EXPECT_EQ(taskRoute(testCase.target), testCase.route);
        EXPECT_EQ(needsDisplay(testCase.target), testCase.needsDisplay);
        // The anchor is the fixed prefix "main-window-subsection-" followed by the section's own
        // name, so renaming a section also changes the identifier used for scrolling to it.
        EXPECT_EQ(scrollPositionIdentifier(testCase.target), testCase.anchorIdentifier);
    }
}

TEST(MainWindowNavigation, PagesListTheirSectionsTitlesAndDisplayNeedInOrder) {
    struct Case {
        Route route;
        const char* raw;
        std::vector<Target> targets;
        bool requiresDisplay;
        const char* english;
        const char* korean;
    };
    // The order of the sections inside each row matters as much as the order of the rows, because
    // the vectors are compared element by element. In these rows a page requires a display exactly
    // when its sections do: adjust and display do, modes and support do not.
    const std::vector<Case> cases{
        {Route::adjust, "adjust", {Target::adjustEssentials, Target::adjustColorFineTuning}, true, "Adjust", "조정"},
        {Route::modes,
         "modes",
         {Target::modesPresets, Target::modesWorkModes, Target::modesDisplayGroups},
         false,
         "Modes",
         "모드"},
        {Route::display,
         "display",
         {Target::displayMonitorControls, Target::displayColorProfile, Target::displayResolution},
         true,
         "Display",
         "디스플레이"},
        {Route::support, "support", {Target::supportLiveHealth, Target::supportRecovery}, false, "Support", "지원"},
    };
    ASSERT_EQ(cases.size(), mainWindowTaskRouteAllCases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& testCase = cases[index];
        SCOPED_TRACE(testCase.raw);
        EXPECT_EQ(mainWindowTaskRouteAllCases[index], testCase.route);
        EXPECT_EQ(rawValue(testCase.route), testCase.raw);
        // The name must lead back to the same page, so the text and the lookup have to change
        // together.
        EXPECT_EQ(fromRawValue<Route>(testCase.raw), testCase.route);
        EXPECT_EQ(targets(testCase.route), testCase.targets);
        EXPECT_EQ(requiresDisplay(testCase.route), testCase.requiresDisplay);
        EXPECT_EQ(title(testCase.route, Language::english), testCase.english);
        EXPECT_EQ(title(testCase.route, Language::korean), testCase.korean);
    }
}

TEST(MainWindowNavigation, RawValuesMatchOnlyTheExactCaseName) {
    // The request to open a section arrives as text from other parts of the program.
    for (const char* text : {"DisplayResolution", "displayresolution", "DISPLAYRESOLUTION", " displayResolution", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromRawValue<Target>(text), std::nullopt);
    }
    // "supportLiveHealth" is a real section name, yet it is no page name. The two lookups share no
    // names here, so text meant for a section must not be parsed as a page.
    for (const char* text : {"Adjust", "ADJUST", "support ", "supportLiveHealth"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromRawValue<Route>(text), std::nullopt);
    }
    // The round trip runs over the full list of sections rather than a table, so a newly listed
    // section is covered without an edit here.
    for (const auto target : mainWindowTargetAllCases) {
        EXPECT_EQ(fromRawValue<Target>(rawValue(target)), target);
    }
}

TEST(MainWindowNavigation, RequestsMoveSectionsThatNeedAMissingDisplayToSupport) {
    struct Case {
        const char* name;
        Target requested;
        bool hasDisplay;
        Target selected;
        MainWindowNavigationDestination destination;
    };
    // Without a display, a section that needs one selects supportLiveHealth, and the destination
    // keeps the page that was asked for: displayResolution gives
    // MainWindowNoDisplayRoute{Route::display}, adjustColorFineTuning gives Route::adjust.
    // Sections that need no display, such as modesWorkModes, are selected as asked even with none
    // connected.
    const std::vector<Case> cases{
        {"resolution without a display", Target::displayResolution, false, Target::supportLiveHealth,
         MainWindowNoDisplayRoute{Route::display}},
        {"colour fine-tuning without a display", Target::adjustColorFineTuning, false, Target::supportLiveHealth,
         MainWindowNoDisplayRoute{Route::adjust}},
        {"monitor controls without a display", Target::displayMonitorControls, false, Target::supportLiveHealth,
         MainWindowNoDisplayRoute{Route::display}},
        {"work modes without a display", Target::modesWorkModes, false, Target::modesWorkModes, Target::modesWorkModes},
        {"recovery without a display", Target::supportRecovery, false, Target::supportRecovery,
         Target::supportRecovery},
        {"resolution with a display", Target::displayResolution, true, Target::displayResolution,
         Target::displayResolution},
        {"essentials with a display", Target::adjustEssentials, true, Target::adjustEssentials,
         Target::adjustEssentials},
    };
    for (const auto& testCase : cases) {
        // Each request runs with onboarding hidden and showing, because a request must end with it
        // hidden in both cases, redirected or not.
        for (const bool onboardingBefore : {false, true}) {
            SCOPED_TRACE(std::string(testCase.name) + (onboardingBefore ? ", onboarding showing" : ""));
            MainWindowNavigationState state;
            // The starting selection and destination differ from the expected outcome in each row,
            // so a request that forgot to write either field would fail instead of passing on a
            // leftover value.
            state.selectedTarget = Target::modesDisplayGroups;
            state.destination = MainWindowNoDisplayRoute{Route::adjust};
            state.showsOnboarding = onboardingBefore;
            state.request(testCase.requested, testCase.hasDisplay);
            EXPECT_EQ(state.selectedTarget, testCase.selected);
            EXPECT_EQ(state.destination, testCase.destination);
            EXPECT_FALSE(state.showsOnboarding);
        }
    }
}

TEST(MainWindowNavigation, ReconcilingLeavesTheSupportPageOnlyWhenTheDisplayIsGoneOrOnboardingShows) {
    struct Case {
        const char* name;
        Target selected;
        bool showsOnboarding;
        bool hasDisplay;
        MainWindowDisplayAvailabilityOutcome expected;
    };
    // Here the no-display destination names the support page itself, unlike a request, which names
    // the page that was asked for. The trailing false hides onboarding as part of the move.
    const MainWindowDisplayAvailabilityOutcome movedToSupport{Target::supportLiveHealth,
                                                              MainWindowNoDisplayRoute{Route::support}, false};
    // With a display, nothing changes, not even a showing onboarding. Without one, the move
    // happens if the section needs a display or if onboarding shows: modesPresets stays put with
    // onboarding hidden but moves to live health with it showing. The outcome lists selection,
    // destination and onboarding flag in that order.
    const std::vector<Case> cases{
        {"presets, no display, onboarding hidden",
         Target::modesPresets,
         false,
         false,
         {Target::modesPresets, Target::modesPresets, false}},
        {"presets, no display, onboarding showing", Target::modesPresets, true, false, movedToSupport},
        {"resolution, no display", Target::displayResolution, false, false, movedToSupport},
        {"essentials, no display", Target::adjustEssentials, false, false, movedToSupport},
        {"recovery, no display",
         Target::supportRecovery,
         false,
         false,
         {Target::supportRecovery, Target::supportRecovery, false}},
        {"resolution with a display and onboarding",
         Target::displayResolution,
         true,
         true,
         {Target::displayResolution, Target::displayResolution, true}},
        {"presets with a display",
         Target::modesPresets,
         false,
         true,
         {Target::modesPresets, Target::modesPresets, false}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(MainWindowDisplayAvailabilityReconciler::reconcile(testCase.selected, testCase.showsOnboarding,
                                                                     testCase.hasDisplay),
                  testCase.expected);
    }
}

// Only the kind and the title are set. Actions built twice from the same arguments compare equal,
// which lets the expected summary below be rebuilt by hand.
SupportAction navigationTestAction(SupportActionKind kind, const char* title) {
    SupportAction action;
    action.kind = kind;
    action.title = title;
    return action;
}

TEST(MainWindowNavigation, LiveHealthSummaryDropsOnlyTheSettingsDiagnosticsActions) {
    using Kind = SupportActionKind;
    DisplaySupportSummary summary;
    summary.displayID = 7;
    summary.title = "Studio";
    summary.overallMessage = "message";
    summary.capabilityLine = "line";
    summary.technicalDetails = {"a", "b"};
    summary.hasReliableSerial = true;
    // The diagnostics action stands between two others, so the filter has to remove from the
    // middle and keep the remaining order: probe, then hardware.
    SupportCapabilityRow mixed;
    mixed.id = "monitor-direct-control";
    mixed.actions = {navigationTestAction(Kind::probeDDC, "probe"),
                     navigationTestAction(Kind::openSettingsDiagnostics, "diagnostics"),
                     navigationTestAction(Kind::openHardwareSection, "hardware")};
    // This row has no other action, so filtering leaves it with an empty list. It shows that a row
    // is kept for its information and not for its buttons.
    SupportCapabilityRow onlyDiagnostics;
    onlyDiagnostics.id = "display-identity";
    onlyDiagnostics.technicalDetail = "detail";
    onlyDiagnostics.actions = {navigationTestAction(Kind::openSettingsDiagnostics, "diagnostics")};
    summary.capabilities = {mixed, onlyDiagnostics};
    SupportWizardStep reportStep;
    reportStep.id = "diagnostic-report";
    reportStep.title = "4. report";
    reportStep.action = navigationTestAction(Kind::openSettingsDiagnostics, "diagnostics");
    SupportWizardStep checkStep;
    checkStep.id = "direct-control-check";
    checkStep.action = navigationTestAction(Kind::probeDDC, "probe");
    // A step without an action must pass through unchanged, so the filter has to check that the
    // optional holds a value before it looks at the kind.
    SupportWizardStep plainStep;
    plainStep.id = "software-first";
    summary.wizardSteps = {checkStep, reportStep, plainStep};

    const auto shown = MainWindowSupportPresentation::liveHealthSummary(summary);

    // The expected value starts as a copy of the input and only the three removals are applied to
    // it. Comparing whole summaries then also catches an unintended change to the title, the
    // messages or the technical details.
    auto expected = summary;
    expected.capabilities[0].actions = {navigationTestAction(Kind::probeDDC, "probe"),
                                        navigationTestAction(Kind::openHardwareSection, "hardware")};
    expected.capabilities[1].actions.clear();
    // A step holds at most one action, so dropping it means emptying the optional, whereas a row
    // loses single entries of a list.
    expected.wizardSteps[1].action.reset();
    EXPECT_EQ(shown, expected);
    // The row and the step stay even when their only action is gone.
    ASSERT_EQ(shown.capabilities.size(), 2U);
    EXPECT_EQ(shown.capabilities[1].id, "display-identity");
    ASSERT_EQ(shown.wizardSteps.size(), 3U);
    EXPECT_EQ(shown.wizardSteps[1].id, "diagnostic-report");
}

} // namespace
} // namespace ulvo
