#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Support/Fakes/FakeConnectionTokenDDCController.h"

namespace ulvo::test {
namespace {

using RefreshPhase = DisplayFlightRecorderRefreshPhase;
using RefreshOutcome = DisplayFlightRecorderOutcome;

// One recorded refresh event without its time, for comparisons.
struct RecordedRefresh {
    RefreshPhase phase;
    RefreshOutcome outcome;
    std::int64_t count;
    bool operator==(const RecordedRefresh&) const = default;
};

class RefreshPipelineTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<FakeEpochDDCController> epochController = std::make_shared<FakeEpochDDCController>();

    RefreshPipelineTest() {
        preferencesStore->stored.language = Language::korean;
        displayManager->displays = {builtInDisplay(1), externalDisplay(2, "Studio", 77, {1512, 0, 2560, 1440})};
        // A full read reports brightness and a mode the cheap phases do not read.
        fullDisplays = displayManager->displays;
        fullDisplays[0].hardwareBrightness = 0.6;
    }

    std::shared_ptr<DisplayStore> makeRefreshStore() {
        auto deps = dependencies();
        deps.ddcController = epochController;
        return DisplayStore::make(deps);
    }

    // Answers the full read number `index` with `fullDisplays` and lets the main queue run.
    void answerFullRead(std::size_t index) {
        ASSERT_LT(index, refreshCollector->pending.size());
        refreshCollector->pending[index].resolve(DisplayFullRefreshResult{fullDisplays, {}});
        queue->runUntilIdle();
    }

    static std::vector<RecordedRefresh> refreshEvents(const DisplayStore& store) {
        std::vector<RecordedRefresh> events;
        for (const auto& entry : store.flightRecorder().entries) {
            // The recorder folds repeated equal events into one entry; each occurrence counts.
            if (const auto* refresh = std::get_if<DisplayFlightRecorderRefreshEvent>(&entry.value)) {
                for (std::int64_t occurrence = 0; occurrence < refresh->coalescedCount; ++occurrence) {
                    events.push_back({refresh->phase, refresh->outcome, refresh->count});
                }
            }
        }
        return events;
    }

    std::vector<DisplaySnapshot> fullDisplays;
};

TEST_F(RefreshPipelineTest, StartupPublishesCheapSnapshotsAtOnceThenTheFullReadWithoutFlightEvents) {
    const auto store = makeRefreshStore();

    // Lightweight phase: both displays, neither brightness nor modes read yet.
    ASSERT_EQ(store->state().displays.value().size(), 2u);
    EXPECT_FALSE(store->state().displays.value()[0].hardwareBrightness.has_value());
    ASSERT_EQ(refreshCollector->pending.size(), 1u);
    EXPECT_EQ(store->state().statusMessage.value(), "준비됨") << "start-up shows no reading notice";
    // The selection is restored by the lightweight phase already: the main display.
    EXPECT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(1));

    answerFullRead(0);
    EXPECT_EQ(store->state().displays.value(), fullDisplays);
    // Recording was switched on after the start-up refresh began: neither phase is recorded.
    EXPECT_TRUE(refreshEvents(*store).empty());
}

TEST_F(RefreshPipelineTest, TheInterfacesStartAsksForTheFullReadOnTheFirstTurn) {
    struct FirstTurnCase {
        const char* name;
        bool refreshBeforeTheFirstTurn;
    };
    const FirstTurnCase cases[] = {{"alone", false}, {"overtaken before the first turn", true}};
    for (const auto& turn : cases) {
        refreshCollector->pending.clear();
        auto deps = dependencies();
        deps.ddcController = epochController;
        deps.startupFullReadAfterFirstTurn = true;
        const auto store = DisplayStore::make(deps);

        // The cheap list is there at once; the read waits for the queue.
        ASSERT_EQ(store->state().displays.value().size(), 2u) << turn.name;
        EXPECT_FALSE(store->state().displays.value()[0].hardwareBrightness.has_value()) << turn.name;
        EXPECT_TRUE(refreshCollector->pending.empty()) << turn.name;
        if (turn.refreshBeforeTheFirstTurn) store->refresh(RefreshIntent::explicitUserRefresh);
        queue->runUntilIdle();
        ASSERT_EQ(refreshCollector->pending.size(), turn.refreshBeforeTheFirstTurn ? 2u : 1u) << turn.name;

        if (turn.refreshBeforeTheFirstTurn) {
            // The explicit read was asked for at once (the first), the start's a turn later: the
            // start's result, stale, is not used, and the explicit one's is.
            auto stale = fullDisplays;
            stale.pop_back();
            refreshCollector->pending[1].resolve(DisplayFullRefreshResult{stale, {}});
            queue->runUntilIdle();
            EXPECT_EQ(store->state().displays.value().size(), 2u) << turn.name;
        }
        answerFullRead(0);
        EXPECT_EQ(store->state().displays.value(), fullDisplays) << turn.name;
    }
}

TEST_F(RefreshPipelineTest, AFullReadOvertakenByANewerRefreshIsDroppedAndClosedAsCancelled) {
    const auto store = makeRefreshStore();
    answerFullRead(0);

    store->refresh(RefreshIntent::explicitUserRefresh);
    EXPECT_EQ(store->state().statusMessage.value(), "화면 정보 새로 읽는 중…");
    store->refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_EQ(refreshCollector->pending.size(), 3u);

    // The first explicit read comes back late with a display list that no longer holds: ignored.
    auto stale = fullDisplays;
    stale.pop_back();
    refreshCollector->pending[1].resolve(DisplayFullRefreshResult{stale, {}});
    queue->runUntilIdle();
    EXPECT_EQ(store->state().displays.value().size(), 2u);

    answerFullRead(2);
    EXPECT_EQ(store->state().displays.value(), fullDisplays);
    EXPECT_EQ(refreshEvents(*store), (std::vector<RecordedRefresh>{
                                         {RefreshPhase::lightweight, RefreshOutcome::succeeded, 2},
                                         {RefreshPhase::full, RefreshOutcome::cancelled, 2},
                                         {RefreshPhase::lightweight, RefreshOutcome::succeeded, 2},
                                         {RefreshPhase::full, RefreshOutcome::succeeded, 2},
                                     }));
    // The reading notice stays until something else sets the status line.
    EXPECT_EQ(store->state().statusMessage.value(), "화면 정보 새로 읽는 중…");
}

TEST_F(RefreshPipelineTest, NoDisplaysEmptiesProfileStatesClosesTheRefreshAndStartsNoRead) {
    const auto store = makeRefreshStore();
    answerFullRead(0);
    displayManager->displays.clear();

    store->refresh(RefreshIntent::explicitUserRefresh);

    EXPECT_TRUE(store->state().displays.value().empty());
    EXPECT_EQ(store->state().statusMessage.value(), "활성 디스플레이 없음");
    EXPECT_TRUE(store->state().colorProfileStates.value().empty());
    EXPECT_EQ(refreshCollector->pending.size(), 1u) << "no background read without displays";
    EXPECT_FALSE(store->state().selectedDisplayID.value().has_value());
    EXPECT_EQ(refreshEvents(*store), (std::vector<RecordedRefresh>{
                                         {RefreshPhase::lightweight, RefreshOutcome::noDisplays, 0},
                                         {RefreshPhase::full, RefreshOutcome::noDisplays, 0},
                                     }));
}

TEST_F(RefreshPipelineTest, ViewAppearanceRefreshesAfterThreeTenthsAndAtMostEveryFourSeconds) {
    const auto store = makeRefreshStore();
    answerFullRead(0);
    const auto requestsBefore = displayManager->requests().size();

    store->schedulePassiveViewRefresh();
    queue->advance(0.34);
    EXPECT_EQ(displayManager->requests().size(), requestsBefore) << "not before 0.35 s";
    queue->advance(0.01);
    EXPECT_GT(displayManager->requests().size(), requestsBefore);
    EXPECT_EQ(refreshEvents(*store),
              (std::vector<RecordedRefresh>{{RefreshPhase::passive, RefreshOutcome::succeeded, 2}}));

    // Within 4 s of the refresh that ran: nothing, however often it is asked.
    queue->advance(3.0);
    store->schedulePassiveViewRefresh();
    store->schedulePassiveViewRefresh();
    queue->advance(0.6);
    EXPECT_EQ(refreshEvents(*store).size(), 1u);
    queue->advance(0.5); // 4.1 s after the last passive refresh ran

    // 4 s after the last one ran it may run again (and two requests while pending make one).
    store->schedulePassiveViewRefresh();
    store->schedulePassiveViewRefresh();
    queue->advance(0.35);
    EXPECT_EQ(refreshEvents(*store).size(), 2u);
    EXPECT_EQ(refreshCollector->pending.size(), 1u) << "a passive refresh never starts a full read";
}

TEST_F(RefreshPipelineTest, AViewAppearanceRequestDuringAFullReadEndsWithoutMovingTheGate) {
    const auto store = makeRefreshStore();
    answerFullRead(0);
    store->refresh(RefreshIntent::explicitUserRefresh); // full read 1 pending

    store->schedulePassiveViewRefresh();
    queue->advance(0.35);
    // Nothing ran: the explicit refresh's full read is still pending and uncancelled.
    answerFullRead(1);
    EXPECT_EQ(refreshEvents(*store).back(), (RecordedRefresh{RefreshPhase::full, RefreshOutcome::succeeded, 2}));

    // The gate did not move, so the next request may run at once.
    store->schedulePassiveViewRefresh();
    queue->advance(0.35);
    EXPECT_EQ(refreshEvents(*store).back(), (RecordedRefresh{RefreshPhase::passive, RefreshOutcome::succeeded, 2}));
}

TEST_F(RefreshPipelineTest, APassiveRefreshClosesAPendingFullReadAsCancelled) {
    const auto store = makeRefreshStore();
    answerFullRead(0);
    store->refresh(RefreshIntent::explicitUserRefresh);

    store->refresh(RefreshIntent::passiveViewAppearance);
    answerFullRead(1); // arrives after it was cancelled: dropped

    EXPECT_EQ(refreshEvents(*store), (std::vector<RecordedRefresh>{
                                         {RefreshPhase::lightweight, RefreshOutcome::succeeded, 2},
                                         {RefreshPhase::full, RefreshOutcome::cancelled, 2},
                                         {RefreshPhase::passive, RefreshOutcome::succeeded, 2},
                                     }));
    EXPECT_FALSE(store->state().displays.value()[0].hardwareBrightness.has_value());
}

TEST_F(RefreshPipelineTest, SystemEventsInvalidateAtOnceAndRefreshOnce065SecondsAfterTheLast) {
    const auto store = makeRefreshStore();
    answerFullRead(0);
    ASSERT_TRUE(systemDisplayEventHandler);
    const auto invalidationsBefore = epochController->invalidations;
    const auto readsBefore = refreshCollector->pending.size();

    for (int event = 0; event < 3; ++event) {
        systemDisplayEventHandler(DisplaySystemEvent::screenParametersChanged);
        // Each event forgets the hardware state of both known displays at once.
        EXPECT_EQ(epochController->invalidations, invalidationsBefore + 2 * (event + 1));
        queue->advance(0.2);
    }
    EXPECT_EQ(refreshCollector->pending.size(), readsBefore) << "0.6 s after the first, 0.2 s after the last";
    queue->advance(0.44);
    EXPECT_EQ(refreshCollector->pending.size(), readsBefore);
    queue->advance(0.01);
    EXPECT_EQ(refreshCollector->pending.size(), readsBefore + 1) << "one refresh 0.65 s after the third event";
    // The refresh itself does not invalidate a second time: it was done when the event came.
    EXPECT_EQ(epochController->invalidations, invalidationsBefore + 6);
}

TEST_F(RefreshPipelineTest, ApplicationActivationReconcilesWithoutRefreshing) {
    const auto store = makeRefreshStore();
    answerFullRead(0);
    ASSERT_TRUE(applicationActivationHandler);
    const auto requestsBefore = displayManager->requests().size();

    applicationActivationHandler();
    queue->runUntilIdle();

    EXPECT_EQ(displayManager->requests().size(), requestsBefore);
    EXPECT_EQ(refreshCollector->pending.size(), 1u);
}

// A screen-profile notice reads the visible displays' profiles again at once, so that the list
// follows the profile folder; a full read that started before the notice brings what it found
// then and does not put it over the newer states.
TEST_F(RefreshPipelineTest, ScreenProfileNoticesReadTheVisibleDisplaysProfilesAgain) {
    const auto store = makeRefreshStore();
    ASSERT_TRUE(profileChangeHandler);
    // Before any display is known a notice changes nothing.
    displayManager->displays.clear();
    store->refresh(RefreshIntent::explicitUserRefresh);
    profileChangeHandler();
    EXPECT_TRUE(store->state().displayIDsWithExternalProfileChange.value().empty());
    EXPECT_TRUE(store->state().colorProfileStates.value().empty());

    displayManager->displays = fullDisplays;
    store->refresh(RefreshIntent::explicitUserRefresh);
    DisplayColorProfile dropped;
    dropped.id = "dropped.icc";
    dropped.name = "Dropped";
    colorProfileManager->profiles = {dropped};
    colorSpaceReader->names[1] = "Display P3";
    profileChangeHandler();
    EXPECT_TRUE(store->state().displayIDsWithExternalProfileChange.value().empty());
    for (const DisplayID displayID : {DisplayID(1), DisplayID(2)}) {
        SCOPED_TRACE(displayID);
        ASSERT_TRUE(store->state().colorProfileStates.value().contains(displayID));
        EXPECT_EQ(store->state().colorProfileStates.value().at(displayID).profiles.size(), 1u);
    }
    EXPECT_EQ(store->state().displayColorSpaceNames.value(), (std::map<DisplayID, std::string>{{1, "Display P3"}}));

    // The read that started before the notice finds no profile; what the notice read stays.
    refreshCollector->pending.back().resolve(
        DisplayFullRefreshResult{fullDisplays, {{1, DisplayColorProfileState::available(1, std::nullopt, {})}}});
    queue->runUntilIdle();
    EXPECT_EQ(store->state().colorProfileStates.value().at(1).profiles.size(), 1u);
}

TEST_F(RefreshPipelineTest, EveryRefreshPublishesWhichDisplaysTakeNoColourTablesWithThePlatformsReason) {
    const std::string refused = "software colour unavailable for this display: the compositor offers no "
                                "colour-table control";
    gammaController->withoutTables = {{2, refused}};
    const auto store = makeRefreshStore();
    EXPECT_EQ(store->state().softwareColorUnavailableReasons.value(), (std::map<DisplayID, std::string>{{2, refused}}))
        << "the first, cheap phase already says so";

    // The output starts taking tables (another program let go of it); the built-in stops, giving no reason.
    gammaController->withoutTables = {{1, ""}};
    answerFullRead(0);
    EXPECT_EQ(store->state().softwareColorUnavailableReasons.value(), (std::map<DisplayID, std::string>{{1, ""}}));

    // A display that has gone is not listed, whatever the platform says of its number.
    gammaController->withoutTables = {{1, ""}, {2, refused}};
    displayManager->displays = {builtInDisplay(1)};
    fullDisplays = displayManager->displays;
    store->refresh(RefreshIntent::explicitUserRefresh);
    answerFullRead(refreshCollector->pending.size() - 1);
    EXPECT_EQ(store->state().softwareColorUnavailableReasons.value(), (std::map<DisplayID, std::string>{{1, ""}}));
}

} // namespace
} // namespace ulvo::test
