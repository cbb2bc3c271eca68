/*
 * Runs the update coordinator against a fake updater and a fake HTTP transport, with the tests
 * standing in for the updater by calling the coordinator's callbacks themselves. Construction asks
 * for an information check when the updater can make one, answers arrive through the found,
 * not-found and abort callbacks, and didFinishCycle with the matching check kind settles the
 * state. Cycles can overlap, so several tests depend on which ones are pending at the moment of a
 * callback. Results are read from the published state, the fake updater's list of calls, the
 * recorded requests and the count of presentations.
 */
#include "Services/Updates/AppUpdateCoordinator.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Support/Fakes/FakeHTTPTransport.h"
#include "Support/Fakes/FakeUpdaterAdapter.h"

namespace ulvo {
namespace {

using UpdateCase = AppUpdateState::Case;
using Check = UpdateCheck;

// Must hold the same version and build as the bundle below, since the expected current and
// available states are built from it.
const AppVersion updateTestRunning{"1.4.2", "58"};

// With this bundle and no sandbox the coordinator comes up enabled, so a test for a disabled build
// needs to change just one entry. The braces hold pairs that start with a string, which
// nlohmann::json turns into an object, not an array.
nlohmann::json completeUpdateBundle() {
    return {{"UlvoDistributionChannel", "developerid"},
            {"UlvoUpdateFeedURL", "https://example.org/feed.xml"},
            {"UlvoUpdatePublicKey", "key"},
            {"UlvoDownloadCountServer", "https://counts.example.org/"},
            {"CFBundleShortVersionString", "1.4.2"},
            {"CFBundleVersion", "58"}};
}

// A started, enabled coordinator over a fake updater, the way production builds one.
struct UpdateCoordinatorHarness {
    // Shared with the coordinator, so a test can change canCheck or busy after construction and
    // the coordinator sees it.
    std::shared_ptr<test::FakeUpdaterAdapter> adapter = std::make_shared<test::FakeUpdaterAdapter>();
    std::shared_ptr<test::FakeHTTPTransport> transport = std::make_shared<test::FakeHTTPTransport>();
    // Raised by a lambda that holds the harness's address, so a harness must stay where it was
    // built.
    int presented = 0;
    // Declared last and so destroyed first, while the updater, the transport and the counter it
    // refers to still exist.
    std::unique_ptr<AppUpdateCoordinator> coordinator;

    // canCheck has to be set before production() runs, because the information check may begin
    // during construction: with true the state is already checking afterwards, with false it is
    // unavailable and only "start" has been called.
    explicit UpdateCoordinatorHarness(bool canCheckAtStart = true, nlohmann::json bundle = completeUpdateBundle()) {
        adapter->canCheck = canCheckAtStart;
        coordinator = AppUpdateCoordinator::production(
            bundle, SandboxEntitlement::absent, [this](AppUpdateCoordinator&) { return adapter; }, transport,
            [this] { ++presented; });
    }

    AppUpdateState state() const { return coordinator->state().value(); }
};

// Each row spoils one thing in an otherwise complete setup. A sandbox, an unreadable entitlement
// or a wrong or absent channel gives unsupported, while a bad feed address, an empty key or a
// missing build number gives unavailable.
TEST(AppUpdateCoordinator, BuildsThatDoNotUpdateNeverCreateAnUpdater) {
    struct Case {
        const char* name;
        nlohmann::json bundle;
        SandboxEntitlement entitlement;
        UpdateCase state;
    };
    // Works on a fresh copy of the complete bundle, so one row's change can't reach another.
    auto withEntry = [](const char* key, nlohmann::json value) {
        auto bundle = completeUpdateBundle();
        bundle[key] = std::move(value);
        return bundle;
    };
    auto without = [](const char* key) {
        auto bundle = completeUpdateBundle();
        bundle.erase(key);
        return bundle;
    };
    const std::vector<Case> cases{
        {"sandboxed", completeUpdateBundle(), SandboxEntitlement::sandboxed, UpdateCase::unsupported},
        {"entitlement unreadable", completeUpdateBundle(), SandboxEntitlement::undetermined, UpdateCase::unsupported},
        {"store channel", withEntry("UlvoDistributionChannel", "appstore"), SandboxEntitlement::absent,
         UpdateCase::unsupported},
        {"no channel", without("UlvoDistributionChannel"), SandboxEntitlement::absent, UpdateCase::unsupported},
        {"http feed", withEntry("UlvoUpdateFeedURL", "http://example.org/feed.xml"), SandboxEntitlement::absent,
         UpdateCase::unavailable},
        {"empty key", withEntry("UlvoUpdatePublicKey", ""), SandboxEntitlement::absent, UpdateCase::unavailable},
        {"no build", without("CFBundleVersion"), SandboxEntitlement::absent, UpdateCase::unavailable},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Counted inside the factory, so zero shows that the factory was not even called, which
        // the disabled state alone would not prove.
        int adaptersMade = 0;
        auto transport = std::make_shared<test::FakeHTTPTransport>();
        const auto coordinator =
            AppUpdateCoordinator::production(testCase.bundle, testCase.entitlement,
                                             [&adaptersMade](AppUpdateCoordinator&) {
                                                 ++adaptersMade;
                                                 return std::make_shared<test::FakeUpdaterAdapter>();
                                             },
                                             transport, {});
        EXPECT_EQ(coordinator->state().value(), AppUpdateState::of(testCase.state));
        EXPECT_FALSE(coordinator->isEnabled());
        EXPECT_EQ(adaptersMade, 0);
        // A disabled coordinator never checks and never counts.
        coordinator->checkForUpdates();
        // The download callback is called directly, as if an updater existed, to show that being
        // disabled also blocks the count request.
        coordinator->didDownloadUpdate({"2.0", "60"});
        EXPECT_TRUE(transport->requests.empty());
        EXPECT_EQ(coordinator->state().value(), AppUpdateState::of(testCase.state));
    }
}

TEST(AppUpdateCoordinator, WithoutAnUpdaterTheStateDoesNotStayChecking) {
    // No updater exists here: the complete build falls back to the disabled one.
    const auto coordinator = AppUpdateCoordinator::production(completeUpdateBundle(), SandboxEntitlement::absent, {},
                                                              std::make_shared<test::FakeHTTPTransport>(), {});
    // Enabled follows from the bundle and the entitlement, not from having an updater, so here it
    // is true while the state is unavailable.
    EXPECT_TRUE(coordinator->isEnabled());
    EXPECT_EQ(coordinator->state().value(), AppUpdateState::of(UpdateCase::unavailable));
    // These are the two calls that could begin a check. With no updater to report an end, a state
    // of checking would never be left.
    coordinator->adapterStateDidChange();
    coordinator->checkForUpdates();
    EXPECT_EQ(coordinator->state().value(), AppUpdateState::of(UpdateCase::unavailable));
}

TEST(AppUpdateCoordinator, TheInformationCheckWaitsForTheUpdaterAndRunsOnce) {
    UpdateCoordinatorHarness harness(/*canCheckAtStart=*/false);
    // The updater is started during construction even though it can't check yet; only the
    // information check is held back.
    EXPECT_EQ(harness.adapter->calls, std::vector<std::string>{"start"});
    EXPECT_EQ(harness.state(), AppUpdateState::of(UpdateCase::unavailable));

    // Busy but not able to check: a session is running and will report when it ends.
    harness.adapter->busy = true;
    harness.coordinator->adapterStateDidChange();
    EXPECT_EQ(harness.adapter->calls, std::vector<std::string>{"start"});

    harness.adapter->busy = false;
    harness.adapter->canCheck = true;
    // The updater is now idle and able to check, and this notification alone sets off the waiting
    // check. No further request is needed.
    harness.coordinator->adapterStateDidChange();
    EXPECT_EQ(harness.adapter->calls, (std::vector<std::string>{"start", "checkForUpdateInformation"}));
    EXPECT_EQ(harness.state(), AppUpdateState::of(UpdateCase::checking));

    // The outcome comes first and the end of the cycle second. Both carry the no-update error
    // here, which must read as being up to date and not as a failed cycle.
    harness.coordinator->didNotFindUpdate(FrameworkUpdateError::noUpdate());
    harness.coordinator->didFinishCycle(Check::updateInformation, FrameworkUpdateError::noUpdate());
    EXPECT_EQ(harness.state(), AppUpdateState::currentState(updateTestRunning));

    // Once the information check has run, neither a further notification nor a direct request may
    // start a second one or disturb the settled state.
    harness.coordinator->adapterStateDidChange();
    harness.coordinator->requestInformationProbe();
    EXPECT_EQ(harness.adapter->calls, (std::vector<std::string>{"start", "checkForUpdateInformation"}));
    EXPECT_EQ(harness.state(), AppUpdateState::currentState(updateTestRunning));
}

// Every row replays its callbacks in the order found, not found, aborted, finished, leaving out
// those it doesn't set. What counts is the state after the finish.
TEST(AppUpdateCoordinator, TheInformationCheckEndsInTheStateItsOutcomeGives) {
    struct Case {
        const char* name;
        std::optional<UpdateFeedItem> found;
        // Separate from notFoundError because the callback may also come without an error, as in
        // the "nothing found" row.
        bool notFound;
        std::optional<UpdaterError> notFoundError;
        std::optional<UpdaterError> abortError;
        std::optional<UpdaterError> finishError;
        AppUpdateState expected;
    };
    const UpdaterError network{"network", 7};
    // The first row's version and build carry spaces and a line break, and the expected state
    // holds them trimmed: " 61 " becomes "61". The row with code 1001 shows that the error's
    // domain matters as well as its code, and the row with a failed cycle shows that an error at
    // the end overrides an update already found.
    const std::vector<Case> cases{
        {"update found",
         UpdateFeedItem{" 2.0.0\n", " 61 "},
         false,
         {},
         {},
         {},
         AppUpdateState::updateAvailable(updateTestRunning, {"2.0.0", "61"})},
        {"nothing found", {}, true, {}, {}, {}, AppUpdateState::currentState(updateTestRunning)},
        {"the updater's no-update error",
         {},
         true,
         FrameworkUpdateError::noUpdate(),
         {},
         {},
         AppUpdateState::currentState(updateTestRunning)},
        {"no-update error on finishing",
         {},
         false,
         {},
         {},
         FrameworkUpdateError::noUpdate(),
         AppUpdateState::currentState(updateTestRunning)},
        {"code 1001 of another domain",
         {},
         true,
         UpdaterError{"network", 1001},
         {},
         {},
         AppUpdateState::of(UpdateCase::unavailable)},
        {"aborted", {}, false, {}, network, {}, AppUpdateState::of(UpdateCase::unavailable)},
        {"found but the cycle failed",
         UpdateFeedItem{"2.0", "61"},
         false,
         {},
         {},
         network,
         AppUpdateState::of(UpdateCase::unavailable)},
        {"no answer at all", {}, false, {}, {}, {}, AppUpdateState::of(UpdateCase::unavailable)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new harness per row, since the information check runs only once for a coordinator.
        UpdateCoordinatorHarness harness;
        // Without a check under way the callbacks below would belong to no cycle, so the test
        // stops here if construction did not begin one.
        ASSERT_EQ(harness.state(), AppUpdateState::of(UpdateCase::checking));
        if (testCase.found) harness.coordinator->didFindUpdate(*testCase.found);
        if (testCase.notFound) harness.coordinator->didNotFindUpdate(testCase.notFoundError);
        if (testCase.abortError) harness.coordinator->didAbort(*testCase.abortError);
        harness.coordinator->didFinishCycle(Check::updateInformation, testCase.finishError);
        EXPECT_EQ(harness.state(), testCase.expected);
    }
}

TEST(AppUpdateCoordinator, CallbacksWithoutACycleGoToTheOnlyPendingOneOrAreIgnored) {
    UpdateCoordinatorHarness harness;
    // The user's check begins a second cycle while the information check is pending.
    harness.coordinator->checkForUpdates();
    // Ends the user's cycle only. The information check begun at construction is still pending,
    // because cycles are matched by their kind.
    harness.coordinator->didFinishCycle(Check::updates, std::nullopt);
    // Only the information check is pending now, so an untagged answer belongs to it.
    harness.coordinator->didFindUpdate({"2.0", "61"});
    // Finishing without an error publishes the update found just before.
    harness.coordinator->didFinishCycle(Check::updateInformation, std::nullopt);
    EXPECT_EQ(harness.state(), AppUpdateState::updateAvailable(updateTestRunning, {"2.0", "61"}));

    // With no cycle under way or pending, an answer belongs to nothing and is dropped: it must
    // not leak into the information check that begins later.
    UpdateCoordinatorHarness early(/*canCheckAtStart=*/false);
    early.coordinator->didFindUpdate({"2.0", "61"});
    early.adapter->canCheck = true;
    early.coordinator->adapterStateDidChange();
    ASSERT_EQ(early.state(), AppUpdateState::of(UpdateCase::checking));
    // The finish brings no answer of its own, so the result is unavailable, as in the "no answer
    // at all" row above. Had the early find been kept, this would be updateAvailable.
    early.coordinator->didFinishCycle(Check::updateInformation, std::nullopt);
    EXPECT_EQ(early.state(), AppUpdateState::of(UpdateCase::unavailable));
}

TEST(AppUpdateCoordinator, EachDownloadedVersionIsCountedOncePerCycleOfItsOwn) {
    UpdateCoordinatorHarness harness;
    // The same version and build twice makes one request. Build 62 below makes a second although
    // the version is still 2.0, so the build is part of what identifies a download.
    harness.coordinator->didDownloadUpdate({"2.0", "61"});
    harness.coordinator->didDownloadUpdate({"2.0", "61"});
    EXPECT_EQ(harness.transport->requests.size(), 1U);
    harness.coordinator->didDownloadUpdate({"2.0", "62"});
    EXPECT_EQ(harness.transport->requests.size(), 2U);

    // A background cycle of the updater's own does not reset the count.
    harness.coordinator->didFinishCycle(Check::updatesInBackground, std::nullopt);
    // Build 61 was counted before 62, so the coordinator must remember more than the latest
    // download; comparing with the last one alone would give 3 requests.
    harness.coordinator->didDownloadUpdate({"2.0", "61"});
    EXPECT_EQ(harness.transport->requests.size(), 2U);

    // A user's check while the updater is busy begins no cycle, so nothing is counted again.
    harness.adapter->busy = true;
    // The call still reaches the updater, as the recorded call shows, but the set of counted
    // downloads is kept.
    harness.coordinator->checkForUpdates();
    EXPECT_EQ(harness.adapter->calls.back(), "checkForUpdates");
    harness.coordinator->didDownloadUpdate({"2.0", "61"});
    EXPECT_EQ(harness.transport->requests.size(), 2U);

    // One that does begin a cycle starts counting afresh.
    harness.adapter->busy = false;
    harness.coordinator->checkForUpdates();
    harness.coordinator->didDownloadUpdate({"2.0", "61"});
    // Must stop the test on failure, because back() below needs a request to exist.
    ASSERT_EQ(harness.transport->requests.size(), 3U);
    const auto& request = harness.transport->requests.back();
    EXPECT_EQ(request.method, "POST");
    // The bundle's server address ends in a slash, yet the path is joined with a single one.
    EXPECT_EQ(request.url, "https://counts.example.org/api/download-counts/ulvo/update");
}

TEST(AppUpdateCoordinator, AnUpdateTheUserAskedForComesToTheFrontWhenReady) {
    UpdateCoordinatorHarness harness;
    // Only the information check is pending at this point, and the user did not ask for that, so
    // nothing is presented.
    harness.coordinator->didExtractUpdate({"2.0", "61"});
    EXPECT_EQ(harness.presented, 0);

    harness.coordinator->checkForUpdates();
    // Unlike downloads, extractions are not reduced to one per version: two callbacks for the same
    // build present twice.
    harness.coordinator->didExtractUpdate({"2.0", "61"});
    harness.coordinator->didExtractUpdate({"2.0", "61"});
    EXPECT_EQ(harness.presented, 2);

    // The end of the user's cycle also ends the request to come to the front, so a later
    // extraction leaves the count at 2.
    harness.coordinator->didFinishCycle(Check::updates, std::nullopt);
    harness.coordinator->didExtractUpdate({"2.0", "61"});
    EXPECT_EQ(harness.presented, 2);

    // Nothing to ask while the updater cannot check.
    harness.adapter->canCheck = false;
    const auto callsBefore = harness.adapter->calls.size();
    // With canCheck false the call is not passed on and marks no user cycle, so the extraction
    // after it presents nothing. A busy updater that can still check does get the call, as the
    // counting test shows.
    harness.coordinator->checkForUpdates();
    harness.coordinator->didExtractUpdate({"2.0", "61"});
    EXPECT_EQ(harness.adapter->calls.size(), callsBefore);
    EXPECT_EQ(harness.presented, 2);
}

// Numbers without a kind of their own, such as 7, are taken as a background check, the kind whose
// end leaves the counted downloads alone.
TEST(AppUpdateCoordinator, UpdaterCheckKindsMapToTheCoordinatorsKinds) {
    EXPECT_EQ(AppUpdateCoordinator::checkFromUpdaterKind(0), Check::updates);
    EXPECT_EQ(AppUpdateCoordinator::checkFromUpdaterKind(1), Check::updatesInBackground);
    EXPECT_EQ(AppUpdateCoordinator::checkFromUpdaterKind(2), Check::updateInformation);
    EXPECT_EQ(AppUpdateCoordinator::checkFromUpdaterKind(7), Check::updatesInBackground);
}

} // namespace
} // namespace ulvo
