/*
 * Drives MainWindowViewState, a value that holds the main window's selection, guide and no-display
 * state, through its transitions and compares the fields afterwards. Requests by name enter
 * through receiveTargetRequest, which navigates and may leave an outline request; beginHighlight
 * then takes that request and endHighlight clears the outline. Further tests cover the first
 * appearance, closing the guide, losing displays and the tabs. Some tests compare the whole state,
 * so a call meant to change nothing must leave the fields equal.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/MainWindowViewState.h"

namespace ulvo {
namespace {

using ViewTarget = MainWindowTarget;
using ViewRoute = MainWindowTaskRoute;

// The rules in order: an open guide, then a connected display, then the route of the selected
// target. Modes and support have their own content without a display, while adjust and display
// targets share the generic one. So supportRecovery gives displayPages with a display and
// noDisplaySupport without.
TEST(MainWindowViewState, ContentChoiceTakesTheFirstRuleThatHolds) {
    struct Case {
        const char* name;
        bool showsOnboarding;
        bool hasDisplay;
        ViewTarget selected;
        MainWindowContent content;
    };
    const std::vector<Case> cases{
        {"the guide wins over a display", true, true, ViewTarget::adjustEssentials, MainWindowContent::onboarding},
        {"the guide wins over no display", true, false, ViewTarget::supportLiveHealth, MainWindowContent::onboarding},
        {"a display shows the pages", false, true, ViewTarget::supportRecovery, MainWindowContent::displayPages},
        {"modes without display", false, false, ViewTarget::modesWorkModes, MainWindowContent::noDisplayModes},
        {"support without display", false, false, ViewTarget::supportRecovery, MainWindowContent::noDisplaySupport},
        {"adjust without display", false, false, ViewTarget::adjustColorFineTuning,
         MainWindowContent::genericNoDisplay},
        {"display page without display", false, false, ViewTarget::displayResolution,
         MainWindowContent::genericNoDisplay},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MainWindowViewState state;
        state.showsOnboarding = testCase.showsOnboarding;
        state.selectedTarget = testCase.selected;
        EXPECT_EQ(state.content(testCase.hasDisplay), testCase.content);
    }
}

// Without a display, targets on the adjust and display routes are replaced by supportLiveHealth
// and the blocked route is recorded; modes and support targets are reached either way. For
// example, displayResolution without a display ends on supportLiveHealth with
// focusedNoDisplayRoute set to display.
TEST(MainWindowViewState, NavigateToSelectsRaisesTheCounterAndRedirectsWithoutADisplay) {
    struct Case {
        ViewTarget target;
        bool hasDisplay;
        ViewTarget selected;
        std::optional<ViewRoute> blockedRoute;
        bool opensFineTuning;
    };
    const std::vector<Case> cases{
        {ViewTarget::adjustEssentials, true, ViewTarget::adjustEssentials, std::nullopt, false},
        {ViewTarget::adjustColorFineTuning, true, ViewTarget::adjustColorFineTuning, std::nullopt, true},
        // Redirected, yet the disclosure is open for when a display comes back.
        {ViewTarget::adjustColorFineTuning, false, ViewTarget::supportLiveHealth, ViewRoute::adjust, true},
        {ViewTarget::displayResolution, false, ViewTarget::supportLiveHealth, ViewRoute::display, false},
        {ViewTarget::modesWorkModes, false, ViewTarget::modesWorkModes, std::nullopt, false},
        {ViewTarget::supportRecovery, false, ViewTarget::supportRecovery, std::nullopt, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(rawValue(testCase.target) + (testCase.hasDisplay ? " with display" : " without display"));
        MainWindowViewState state;
        state.showsOnboarding = true;
        // Starting at 4 shows that the counter is raised and not simply set. A redirected
        // navigation also raises it by exactly one.
        state.navigationRequestID = 4;
        state.navigateTo(testCase.target, testCase.hasDisplay);
        EXPECT_EQ(state.selectedTarget, testCase.selected);
        EXPECT_EQ(state.navigationRequestID, 5);
        EXPECT_FALSE(state.showsOnboarding);
        EXPECT_EQ(state.form.showsColorFineTuning, testCase.opensFineTuning);
        EXPECT_EQ(state.focusedNoDisplayRoute, testCase.blockedRoute);
        // The two fields differ when nothing was blocked: focusedNoDisplayRoute is empty, while
        // this one is support.
        EXPECT_EQ(state.noDisplayRequestedRoute, testCase.blockedRoute.value_or(ViewRoute::support));
        // Only a request from elsewhere asks for an outline.
        EXPECT_FALSE(state.requestedHighlightTarget);
    }
}

// A pending target is handled as a navigation, so the counter becomes 1 and the guide stays closed
// even if it was never completed. Without a pending target the counter stays 0, and the guide
// opens only when there is a display and the completed flag is false. With no display the
// selection moves to supportLiveHealth, still without raising the counter.
TEST(MainWindowViewState, FirstAppearanceHonoursThePendingTargetOrOpensTheGuideOnce) {
    struct Case {
        const char* name;
        bool hasDisplay;
        std::optional<ViewTarget> pending;
        bool completed;
        ViewTarget selected;
        std::int64_t requestID;
        bool showsOnboarding;
    };
    const std::vector<Case> cases{
        {"first run with a display opens the guide", true, std::nullopt, false, ViewTarget::adjustEssentials, 0, true},
        {"completed guide stays closed", true, std::nullopt, true, ViewTarget::adjustEssentials, 0, false},
        {"no display: support, no guide", false, std::nullopt, false, ViewTarget::supportLiveHealth, 0, false},
        {"a pending target wins over the guide", true, ViewTarget::modesPresets, false, ViewTarget::modesPresets, 1,
         false},
        {"a pending target that needs a display", false, ViewTarget::displayColorProfile, false,
         ViewTarget::supportLiveHealth, 1, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MainWindowViewState state;
        state.appear(testCase.hasDisplay, testCase.pending, testCase.completed);
        EXPECT_EQ(state.selectedTarget, testCase.selected);
        EXPECT_EQ(state.navigationRequestID, testCase.requestID);
        EXPECT_EQ(state.showsOnboarding, testCase.showsOnboarding);
        // This holds in the cases where the guide stays closed too, so the origin alone does not
        // tell whether the guide is open.
        EXPECT_EQ(state.onboardingOrigin, MainWindowOnboardingOrigin::automatic);
        // No outline for a target taken from the slot.
        EXPECT_FALSE(state.requestedHighlightTarget);

        // Showing the window again changes nothing.
        const MainWindowViewState before = state;
        // The pending supportRecovery would be selected and counted if appear acted a second time,
        // so full equality shows that the later call is ignored.
        state.appear(!testCase.hasDisplay, ViewTarget::supportRecovery, false);
        EXPECT_EQ(state, before);
    }
}

TEST(MainWindowViewState, TargetRequestsNavigateAndAskForAnOutlineOnlyWhereTheyLand) {
    MainWindowViewState state;
    // Names must match exactly: the lower-case spelling is refused, and so is the empty name. A
    // refused request leaves the state equal to a fresh one, which is why the first accepted
    // request below brings the counter to 1.
    EXPECT_FALSE(state.receiveTargetRequest("displayresolution", true));
    EXPECT_FALSE(state.receiveTargetRequest("", true));
    EXPECT_EQ(state, MainWindowViewState{});

    ASSERT_TRUE(state.receiveTargetRequest("modesWorkModes", true));
    EXPECT_EQ(state.selectedTarget, ViewTarget::modesWorkModes);
    EXPECT_EQ(state.navigationRequestID, 1);
    EXPECT_EQ(state.requestedHighlightTarget, ViewTarget::modesWorkModes);

    // Redirected to the no-display state: nothing there to outline, and nothing left to fire later.
    ASSERT_TRUE(state.receiveTargetRequest("adjustEssentials", false));
    EXPECT_EQ(state.selectedTarget, ViewTarget::supportLiveHealth);
    // The request for modesWorkModes was never taken by beginHighlight, so this also shows that a
    // redirected request clears an older one that was still waiting.
    EXPECT_FALSE(state.requestedHighlightTarget);
    // Reaching the same section later, now with a display, must not bring back its outline,
    // because navigateTo asks for none by itself.
    state.navigateTo(ViewTarget::adjustEssentials, true);
    EXPECT_FALSE(state.beginHighlight(ViewTarget::adjustEssentials));
    EXPECT_FALSE(state.form.highlightedTarget);
}

// An outline request belongs to the navigation that made it. Its own section can take it once, a
// report from another section leaves it waiting, and a later navigation makes it void.
TEST(MainWindowViewState, AHighlightLandsOnceOnItsOwnNavigationAndIsDroppedAfterwards) {
    MainWindowViewState state;
    ASSERT_TRUE(state.receiveTargetRequest("supportRecovery", true));
    // Another section of the page reports first: no outline, the request waits for its own.
    EXPECT_FALSE(state.beginHighlight(ViewTarget::supportLiveHealth));
    EXPECT_TRUE(state.beginHighlight(ViewTarget::supportRecovery));
    EXPECT_EQ(state.form.highlightedTarget, ViewTarget::supportRecovery);
    // Consumed: a second scroll to the same section shows none.
    EXPECT_FALSE(state.beginHighlight(ViewTarget::supportRecovery));

    // A request whose navigation is overtaken before it lands is dropped, not shown on a later one.
    ASSERT_TRUE(state.receiveTargetRequest("modesPresets", true));
    state.navigateTo(ViewTarget::supportLiveHealth, true);
    // The counter was 2 at the request and goes to 3 and 4 with these two navigations. The
    // selected target matches the request again at the end, so comparing targets alone would
    // wrongly show the outline.
    state.navigateTo(ViewTarget::modesPresets, true);
    EXPECT_FALSE(state.beginHighlight(ViewTarget::modesPresets));
    EXPECT_FALSE(state.requestedHighlightTarget);
}

// endHighlight is given the section whose outline ends and clears the field only if that section
// is still the highlighted one. Without that check, the late end of the modesPresets outline would
// erase the one that modesWorkModes has just received.
TEST(MainWindowViewState, AnOlderHighlightEndingLeavesANewerOneOnAnotherSection) {
    MainWindowViewState state;
    ASSERT_TRUE(state.receiveTargetRequest("modesPresets", true));
    ASSERT_TRUE(state.beginHighlight(ViewTarget::modesPresets));
    ASSERT_TRUE(state.receiveTargetRequest("modesWorkModes", true));
    ASSERT_TRUE(state.beginHighlight(ViewTarget::modesWorkModes));
    state.endHighlight(ViewTarget::modesPresets);
    EXPECT_EQ(state.form.highlightedTarget, ViewTarget::modesWorkModes);
    state.endHighlight(ViewTarget::modesWorkModes);
    EXPECT_FALSE(state.form.highlightedTarget);
}

// The result of finishOnboarding says whether the completed flag is to be stored: true when appear
// opened the guide, false when presentOnboardingHelp did. In both cases closing the guide selects
// adjustEssentials and raises the counter from 0 to 1.
TEST(MainWindowViewState, TheGuideStoresItsFlagOnlyWhenItOpenedByItself) {
    struct Case {
        const char* name;
        bool openedByItself;
        bool storesFlag;
    };
    for (const auto& testCase : std::vector<Case>{{"automatic", true, true}, {"asked for again", false, false}}) {
        SCOPED_TRACE(testCase.name);
        MainWindowViewState state;
        if (testCase.openedByItself) {
            state.appear(true, std::nullopt, false);
        } else {
            // Passing true for the completed flag keeps appear from opening the guide, so
            // presentOnboardingHelp is what opens it. Opening it is not a navigation, hence the
            // counter is still 0.
            state.appear(true, std::nullopt, true);
            state.presentOnboardingHelp(true);
            EXPECT_EQ(state.navigationRequestID, 0);
        }
        ASSERT_TRUE(state.showsOnboarding);
        EXPECT_EQ(state.finishOnboarding(true), testCase.storesFlag);
        EXPECT_FALSE(state.showsOnboarding);
        EXPECT_EQ(state.selectedTarget, ViewTarget::adjustEssentials);
        EXPECT_EQ(state.navigationRequestID, 1);
    }

    // Asked for without a display: no guide, the Support state with the screen reader there.
    MainWindowViewState state;
    state.appear(false, std::nullopt, false);
    state.presentOnboardingHelp(false);
    EXPECT_FALSE(state.showsOnboarding);
    EXPECT_EQ(state.selectedTarget, ViewTarget::supportLiveHealth);
    EXPECT_EQ(state.focusedNoDisplayRoute, ViewRoute::support);
    EXPECT_EQ(state.content(false), MainWindowContent::noDisplaySupport);
}

// Losing the last display closes the guide and moves the selection if its page needs a display or
// if the guide was open. modesPresets could stay without a display, yet the last case moves it to
// supportLiveHealth because the guide was showing.
TEST(MainWindowViewState, LosingTheLastDisplayMovesOnlyWhatNeedsOneAndDisplaysComingBackMoveNothing) {
    struct Case {
        ViewTarget selected;
        bool showsOnboarding;
        ViewTarget after;
        bool moved;
    };
    const std::vector<Case> cases{
        {ViewTarget::modesWorkModes, false, ViewTarget::modesWorkModes, false},
        {ViewTarget::supportRecovery, false, ViewTarget::supportRecovery, false},
        {ViewTarget::adjustColorFineTuning, false, ViewTarget::supportLiveHealth, true},
        {ViewTarget::displayMonitorControls, false, ViewTarget::supportLiveHealth, true},
        {ViewTarget::modesPresets, true, ViewTarget::supportLiveHealth, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(rawValue(testCase.selected));
        MainWindowViewState state;
        state.selectedTarget = testCase.selected;
        state.showsOnboarding = testCase.showsOnboarding;
        state.reconcileDisplayAvailability(false);
        EXPECT_EQ(state.selectedTarget, testCase.after);
        EXPECT_FALSE(state.showsOnboarding);
        EXPECT_EQ(state.focusedNoDisplayRoute.has_value(), testCase.moved);
        // Unlike navigateTo, this move does not raise the counter, even when the selection
        // changes.
        EXPECT_EQ(state.navigationRequestID, 0);

        const MainWindowViewState before = state;
        // A returning display does not undo the move: the selection stays on supportLiveHealth and
        // the recorded route is kept.
        state.reconcileDisplayAvailability(true);
        EXPECT_EQ(state, before);
    }
}

// A tab is current only if its route holds the selected target and the tab is available: adjust
// with adjustEssentials selected is not current without a display. The target a tab opens depends
// on the route alone, so it is the same whether or not the tab is available.
TEST(MainWindowViewState, TabsNeedADisplayWhereThePageDoesAndOpenThePagesFirstSection) {
    struct Case {
        ViewRoute route;
        bool hasDisplay;
        ViewTarget selected;
        bool available;
        bool current;
        ViewTarget opens;
    };
    const std::vector<Case> cases{
        {ViewRoute::adjust, true, ViewTarget::adjustColorFineTuning, true, true, ViewTarget::adjustEssentials},
        {ViewRoute::adjust, false, ViewTarget::adjustEssentials, false, false, ViewTarget::adjustEssentials},
        {ViewRoute::modes, false, ViewTarget::modesDisplayGroups, true, true, ViewTarget::modesPresets},
        {ViewRoute::display, true, ViewTarget::supportRecovery, true, false, ViewTarget::displayMonitorControls},
        {ViewRoute::display, false, ViewTarget::displayResolution, false, false, ViewTarget::displayMonitorControls},
        {ViewRoute::support, true, ViewTarget::supportRecovery, true, true, ViewTarget::supportLiveHealth},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(rawValue(testCase.route) + (testCase.hasDisplay ? " with display" : " without display"));
        EXPECT_EQ(isTabAvailable(testCase.route, testCase.hasDisplay), testCase.available);
        EXPECT_EQ(isTabCurrent(testCase.route, testCase.selected, testCase.hasDisplay), testCase.current);
        EXPECT_EQ(tabTarget(testCase.route), testCase.opens);
    }
}

} // namespace
} // namespace ulvo
