/*
 * Checks what the store keeps and what it forgets when a refresh or a system event finds that
 * display numbers, monitors or connections have changed. The fixture starts a store on one of two
 * fake DDC controllers, with or without connection tokens, and writes evidence straight into the
 * store's state and internal tables in place of real probes and writes. Configuration is filed
 * under the display identity and should follow a monitor, while evidence of this run is filed
 * under the display number together with a key of the monitor it came from. Tests that count
 * invalidations use a passive refresh, which reconciles once; the others also answer the full
 * read.
 */
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Brightness/BacklightCache.h"
#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayDirectory.h"
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/DisplayStore/DisplayLabTestAccess.h"
#include "Services/DisplayStore/MediaKeysTestAccess.h"
#include "Services/DisplayStore/MonitorControlsTestAccess.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Support/Fakes/FakeConnectionTokenDDCController.h"

namespace ulvo::test {
namespace {

// Identity says which monitor it is; the fingerprint also records things such as its size. The
// same monitor going from 2560 by 1440 to 1920 by 1080 therefore keeps the first half of the key
// and changes the second.
DDCCapabilityCacheKey reconciliationKeyOf(const DisplaySnapshot& display) {
    return {DisplayIdentity::of(display).rawValue, DDCCapabilityCacheKey::connectionFingerprintFor(display)};
}

class ReconciliationAfterRefreshTest : public DisplayStoreFixture {
protected:
    // Both fakes exist in every test, but the store is given just one of them, so invalidations
    // have to be read from the one passed in.
    std::shared_ptr<FakeEpochDDCController> epochController = std::make_shared<FakeEpochDDCController>();
    std::shared_ptr<FakeEpochConnectionAwareDDCController> awareController =
        std::make_shared<FakeEpochConnectionAwareDDCController>();
    DisplaySnapshot panel = builtInDisplay(1);
    DisplaySnapshot monitor = externalDisplay(2, "Studio", 77, {1512, 0, 2560, 1440});

    // Set before a store is made, because the status and reason texts are compared literally.
    ReconciliationAfterRefreshTest() { preferencesStore->stored.language = Language::korean; }

    // Returns only after the first full read has been answered, so a test begins with a settled
    // display list and seeds its evidence on top of that.
    std::shared_ptr<DisplayStore> start(std::vector<DisplaySnapshot> displays, bool connectionAware = false) {
        displayManager->displays = std::move(displays);
        auto deps = dependencies();
        if (connectionAware) {
            deps.ddcController = awareController;
        } else {
            deps.ddcController = epochController;
        }
        auto store = DisplayStore::make(deps);
        finishFullRead();
        return store;
    }

    // Answers the newest full read with what the platform shows now.
    void finishFullRead() {
        // Takes the last request, so a refresh must have queued one: calling back() on an empty
        // list is undefined. Running the queue afterwards lets the follow-up work finish before
        // the caller looks at the state.
        refreshCollector->pending.back().resolve(DisplayFullRefreshResult{displayManager->displays, {}});
        queue->runUntilIdle();
    }

    void refreshWith(DisplayStore& store, std::vector<DisplaySnapshot> displays) {
        // The list changes before the refresh, because the answer to the full read is taken from
        // the display manager as well; otherwise it would bring the old displays back.
        displayManager->displays = std::move(displays);
        store.refresh(RefreshIntent::explicitUserRefresh);
        finishFullRead();
    }

    // What a probe of this run would have left for the display.
    static void seedDDCEvidence(DisplayStore& store, const DisplaySnapshot& display) {
        // The published values are copied, changed and assigned back whole, while the evidence
        // tables are references and are edited in place. Starting from the current values lets a
        // test seed several displays one after the other.
        auto& state = DisplayStoreTestAccess::state(store);
        auto& evidence = MonitorControlsTestAccess::ddcEvidence(store);
        auto snapshots = state.ddcSnapshots.value();
        DDCSnapshot snapshot;
        snapshot.displayID = display.id;
        snapshots[display.id] = snapshot;
        state.ddcSnapshots = snapshots;
        // The key is stored beside the snapshot because the number alone cannot tell whether
        // another monitor has taken it over since.
        evidence.ddcSnapshotDisplayKeys[display.id] = reconciliationKeyOf(display);
        auto summaries = state.ddcReliabilitySummaries.value();
        summaries[display.id] = DDCReliabilitySummary{};
        state.ddcReliabilitySummaries = summaries;
        evidence.ddcReliabilityDisplayKeys[display.id] = reconciliationKeyOf(display);
        evidence.currentSessionDDCProbeKeysByDisplayID[display.id] = reconciliationKeyOf(display);
    }

    // A finished and a still pending write on the display, the pending one with its context.
    static std::pair<UUID, UUID> seedWriteStatuses(DisplayStore& store, const DisplaySnapshot& display) {
        auto& state = DisplayStoreTestAccess::state(store);
        auto& evidence = MonitorControlsTestAccess::ddcEvidence(store);
        // The two writes use different VCP codes, so they have different keys and can both be
        // present for one display.
        const DDCWriteKey finishedKey{display.id, DDCVCPCode::brightness};
        const DDCWriteKey pendingKey{display.id, DDCVCPCode::audioVolume};
        const auto finishedID = UUID::random();
        const auto pendingID = UUID::random();
        auto statuses = state.ddcWriteStatuses.value();
        statuses[finishedKey] = DDCWriteStatus{finishedID, finishedKey, DDCWriteStatusPhase::succeeded, 50, {}};
        statuses[pendingKey] = DDCWriteStatus{pendingID, pendingKey, DDCWriteStatusPhase::pending, 20, {}};
        state.ddcWriteStatuses = statuses;
        evidence.ddcWriteStatusDisplayKeys[finishedKey] = reconciliationKeyOf(display);
        evidence.ddcWriteStatusDisplayKeys[pendingKey] = reconciliationKeyOf(display);
        // Only the write in flight gets a context, found by its request id. That id is the one
        // expected among the invalidated requests when another monitor takes the number.
        evidence.ddcWriteDisplayContextsByRequestID[pendingID] =
            DDCWriteDisplayContext{display.id, reconciliationKeyOf(display), std::nullopt};
        // The finished id comes first, the pending one second. Both are plain UUIDs, so bindings
        // in the wrong order would still compile.
        return {finishedID, pendingID};
    }
};

TEST_F(ReconciliationAfterRefreshTest, AMonitorBackUnderANewNumberKeepsItsSavedStateButNotThisRunsEvidence) {
    ColorAdjustment warm;
    warm.warmth = 0.3;
    const auto identity = DisplayIdentity::of(monitor).rawValue;
    // The adjustment, the last selection and the capability entry are all filed under the
    // identity, and all have to be in place before start() makes the store.
    preferencesStore->stored.displayAdjustments[identity] = warm;
    preferencesStore->stored.lastSelectedDisplayIdentity = identity;
    DDCCapabilityEntry saved;
    saved.key = reconciliationKeyOf(monitor);
    auto cache = DDCCapabilityCache::empty();
    cache.entriesByDisplayIdentity[identity] = saved;
    capabilityCacheStore->loadAnswer = DDCCapabilityCacheLoadResult{cache, false, std::nullopt};

    const auto store = start({panel, monitor});
    ASSERT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(2)) << "the saved identity";
    seedDDCEvidence(*store, monitor);
    auto& internals = DisplayStoreTestAccess::internals(*store);
    auto& evidence = MonitorControlsTestAccess::ddcEvidence(*store);
    auto& appliedOutputs = ColorEffectStateTestAccess::appliedOutputs(*store);
    auto& effectRecovery = ColorEffectStateTestAccess::effectRecovery(*store);
    // This key joins identity and number, so a signature recorded for number 2 says nothing about
    // the same monitor under number 5.
    appliedOutputs.appliedSignatures[displayInstanceKey(identity, 2)] = "applied";
    // A hold-to-compare on the monitor, which was suspended before the comparison began.
    effectRecovery.setMode(EffectRecoveryMode::comparingStock, DisplayIdentity::of(monitor));
    // A comparison lives in two tables: the token leads to the identity, and the session under
    // that identity lists its tokens, the display number and the mode to return to. They are
    // seeded to agree, and both must be empty afterwards.
    const auto token = UUID::random();
    store->colorRecovery().comparisonTokens()[token] = identity;
    store->colorRecovery().comparisonSessions()[identity] =
        TemporaryNeutralComparisonSession{DisplayIdentity::of(monitor), 2, EffectRecoveryMode::suspended, {token}};
    // Taken after start(), so that whatever the first reads invalidated does not count.
    const auto invalidationsBefore = epochController->invalidations;

    auto reconnected = monitor;
    // Same monitor and identity, new number: to the store 2 vanishes and 5 appears in a single
    // refresh.
    reconnected.id = 5;
    // A window shown after the reconnection: one synchronous refresh, whose status line stays.
    displayManager->displays = {panel, reconnected};
    store->refresh(RefreshIntent::passiveViewAppearance);

    // Saved configuration and the saved selection follow the monitor to its new number.
    EXPECT_EQ(store->softwareColor().colorAdjustment(5), warm);
    EXPECT_EQ(store->state().ddcCapabilityCache.value().entriesByDisplayIdentity.at(identity), saved);
    EXPECT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(5));
    EXPECT_EQ(internals.preferences.lastSelectedDisplayIdentity, identity);
    // This run's evidence named display 2 and is gone; the new number starts empty.
    EXPECT_TRUE(store->state().ddcSnapshots.value().empty());
    EXPECT_TRUE(store->state().ddcReliabilitySummaries.value().empty());
    EXPECT_TRUE(evidence.currentSessionDDCProbeKeysByDisplayID.empty());
    EXPECT_TRUE(appliedOutputs.appliedSignatures.empty());
    EXPECT_EQ(epochController->invalidations, invalidationsBefore + 1)
        << "the vanished number's connection is reset on a controller without tokens";
    // The comparison ended and the mode from before it came back.
    EXPECT_TRUE(store->colorRecovery().comparisonSessions().empty());
    EXPECT_TRUE(store->colorRecovery().comparisonTokens().empty());
    EXPECT_EQ(store->colorRecovery().recoverySnapshot(5)->mode, EffectRecoveryMode::suspended);
    EXPECT_EQ(store->state().statusMessage.value(), "비교하던 디스플레이 연결이 바뀌어 임시 비교를 종료했습니다");
}

TEST_F(ReconciliationAfterRefreshTest, AResolutionChangeKeepsWhatTheSameMonitorAnswered) {
    const auto store = start({panel, monitor});
    seedDDCEvidence(*store, monitor);
    seedDDCEvidence(*store, panel);
    const auto [finishedID, pendingID] = seedWriteStatuses(*store, monitor);
    auto& evidence = MonitorControlsTestAccess::ddcEvidence(*store);
    const auto probeID = UUID::random();
    // A probe under way takes two entries: the number leads to the request id, and the request id
    // to the key of the display it was started for.
    evidence.ddcProbeRequestIDs[2] = probeID;
    evidence.ddcProbeDisplayKeysByRequestID[probeID] = reconciliationKeyOf(monitor);

    auto scaled = monitor;
    // Only the bounds change. Name, serial and number stay, so the identity is the same while the
    // fingerprint is not, which the assertion below makes sure of.
    scaled.bounds.width = 1920;
    scaled.bounds.height = 1080;
    ASSERT_NE(reconciliationKeyOf(scaled), reconciliationKeyOf(monitor)) << "the fingerprint records the size";
    refreshWith(*store, {panel, scaled});

    // Another resolution does not change what the monitor answers over DDC/CI: on a controller
    // without connection tokens nothing of its evidence is dropped.
    const auto& state = store->state();
    EXPECT_EQ(state.ddcSnapshots.value().size(), 2u);
    EXPECT_TRUE(state.ddcReliabilitySummaries.value().contains(2));
    EXPECT_TRUE(evidence.ddcProbeRequestIDs.contains(2));
    EXPECT_FALSE(evidence.invalidatedDDCProbeEvidenceRequestIDs.contains(probeID));
    EXPECT_FALSE(evidence.invalidatedDDCWriteEvidenceRequestIDs.contains(pendingID));
    EXPECT_FALSE(state.ddcWriteStatuses.value().empty());
    // The recorded key moves on to the new size even though the evidence stays, so the next
    // refresh compares against the scaled display.
    EXPECT_EQ(evidence.hardwareConnectionKeysByDisplayID.at(2), reconciliationKeyOf(scaled));

    // Another monitor under the same number is another matter: its evidence goes.
    auto other = scaled;
    // Only the name differs from the scaled display, under the same number, and that is enough to
    // count as another monitor.
    other.name = "Another Monitor";
    refreshWith(*store, {panel, other});
    EXPECT_EQ(state.ddcSnapshots.value().size(), 1u);
    EXPECT_TRUE(state.ddcSnapshots.value().contains(1)) << "the unchanged panel keeps its evidence";
    EXPECT_FALSE(state.ddcReliabilitySummaries.value().contains(2));
    EXPECT_FALSE(evidence.ddcProbeRequestIDs.contains(2));
    // The running probe is not simply forgotten: its request id joins the invalidated set, where
    // it was absent after the resolution change. The pending write's id does the same.
    EXPECT_TRUE(evidence.invalidatedDDCProbeEvidenceRequestIDs.contains(probeID));
    EXPECT_TRUE(evidence.invalidatedDDCWriteEvidenceRequestIDs.contains(pendingID));
    // Both statuses go here, the pending one included, because the monitor they were written to is
    // no longer behind this number.
    EXPECT_TRUE(state.ddcWriteStatuses.value().empty());
}

TEST_F(ReconciliationAfterRefreshTest, APendingWriteStatusSurvivesTheStalenessFilter) {
    const auto store = start({panel, monitor});
    const auto [finishedID, pendingID] = seedWriteStatuses(*store, monitor);
    auto& evidence = MonitorControlsTestAccess::ddcEvidence(*store);
    // The recorded key is outdated although the display did not change: only the status filter
    // sees it (no probe, no recorded connection key for it).
    const DDCWriteKey finishedKey{2, DDCVCPCode::brightness};
    const DDCWriteKey pendingKey{2, DDCVCPCode::audioVolume};
    // Both keys are outdated in the same way and the identity is left alone, so only the phase of
    // the write can explain why one status goes and the other stays.
    evidence.ddcWriteStatusDisplayKeys[finishedKey].connectionFingerprint = "old";
    evidence.ddcWriteStatusDisplayKeys[pendingKey].connectionFingerprint = "old";

    refreshWith(*store, {panel, monitor});

    const auto& statuses = store->state().ddcWriteStatuses.value();
    EXPECT_FALSE(statuses.contains(finishedKey));
    ASSERT_TRUE(statuses.contains(pendingKey));
    // The same request id shows that the original entry survived and was not replaced by a new
    // one.
    EXPECT_EQ(statuses.at(pendingKey).requestID, pendingID);
}

TEST_F(ReconciliationAfterRefreshTest, TwoIdenticalSerialLessMonitorsKeepSeparateState) {
    // Without a serial the two share one identity, as asserted below; only their number and
    // position differ.
    const auto left = externalDisplay(2, "Office", 0, {0, 0, 1920, 1080});
    const auto right = externalDisplay(3, "Office", 0, {1920, 0, 1920, 1080});
    ASSERT_EQ(DisplayIdentity::of(left).rawValue, DisplayIdentity::of(right).rawValue);
    const auto store = start({panel, left, right});
    seedDDCEvidence(*store, left);
    seedDDCEvidence(*store, right);

    refreshWith(*store, {panel, left, right});
    // Each number keeps its own evidence, and each look-alike its own recovery entry.
    EXPECT_EQ(store->state().ddcSnapshots.value().size(), 2u);
    // One entry each for the panel and the two monitors. Filed under the plain identity, the
    // look-alikes would share an entry and the size would be 2.
    EXPECT_EQ(store->state().recoverySnapshots.value().size(), 3u);
    // Both optionals are checked first because the comparison below dereferences them.
    ASSERT_TRUE(store->displayDirectory().recoveryIdentity(2) && store->displayDirectory().recoveryIdentity(3));
    EXPECT_NE(store->displayDirectory().recoveryIdentity(2)->rawValue,
              store->displayDirectory().recoveryIdentity(3)->rawValue);
    // Storing custom input sources is refused for a look-alike, deleting them is not.
    EXPECT_EQ(
        store->customInputSources().customDDCInputSourceUnavailableReason(2),
        "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 사용자 지정 입력 소스를 저장하거나 적용하지 않습니다.");
    EXPECT_TRUE(store->customInputSources().canDeleteCustomDDCInputSources(2));

    // One of them unplugged: only its own evidence goes.
    refreshWith(*store, {panel, left});
    // The panel was never seeded in this test, so the two snapshots belonged to the monitors, and
    // the one left is that of number 2.
    EXPECT_EQ(store->state().ddcSnapshots.value().size(), 1u);
    EXPECT_TRUE(store->state().ddcSnapshots.value().contains(2));
}

TEST_F(ReconciliationAfterRefreshTest, OneOutdatedConnectionTokenInvalidatesEveryDisplayOnATokenAwareController) {
    const auto store = start({panel, monitor}, true);
    seedDDCEvidence(*store, panel);
    seedDDCEvidence(*store, monitor);
    seedWriteStatuses(*store, monitor);
    auto& evidence = MonitorControlsTestAccess::ddcEvidence(*store);
    // The panel's token carries the current epoch and the monitor's the one before, so only the
    // monitor's is outdated when the check begins.
    evidence.hardwareConnectionTokensByDisplayID = {{1, {10, awareController->epoch}},
                                                    {2, {20, awareController->epoch - 1}}};
    const auto invalidationsBefore = awareController->invalidations;

    store->refresh(RefreshIntent::passiveViewAppearance); // one reconciliation

    EXPECT_EQ(awareController->invalidations, invalidationsBefore + 1) << "once per outdated token";
    EXPECT_TRUE(store->state().ddcSnapshots.value().empty()) << "every known display is forgotten";
    // Invalidating moves the controller's epoch on by one. Starting from epoch 7, say, the tokens
    // carry 7 and 6: the monitor's is dropped, the epoch becomes 8, and the panel's 7, which was
    // current when checked, now equals the epoch minus 1.
    EXPECT_EQ(evidence.hardwareConnectionTokensByDisplayID,
              (std::map<DisplayID, DDCConnectionToken>{{1, {10, awareController->epoch - 1}}}))
        << "only the token that was current when checked is kept";
    // The write in flight lost its status; the finished one stays.
    const auto& statuses = store->state().ddcWriteStatuses.value();
    // This is the reverse of the staleness filter, which drops the finished status and keeps the
    // pending one.
    EXPECT_TRUE(statuses.contains(DDCWriteKey{2, DDCVCPCode::brightness}));
    EXPECT_FALSE(statuses.contains(DDCWriteKey{2, DDCVCPCode::audioVolume}));
}

TEST_F(ReconciliationAfterRefreshTest, AnOutdatedTokenStartsANewBacklightGenerationAlsoWithNothingCached) {
    // No backlight service was ever cached for either display; a service being resolved for the
    // old connection right now must still not be cached afterwards.
    const auto cache = std::make_shared<BacklightCache>(
        [](DisplayID) -> std::optional<platform::BacklightHandle> { return std::nullopt; },
        [](platform::BacklightHandle) { return platform::BacklightResultCode::success; },
        [](platform::BacklightHandle) { return platform::BacklightResultCode::success; });
    // Built by hand and not through start(), because the brightness controller has to be swapped
    // before the store is made.
    displayManager->displays = {panel, monitor};
    auto deps = dependencies();
    deps.ddcController = awareController;
    // The test keeps its own pointer to the cache. Its lookup finds no service, so nothing is ever
    // cached and the generation is the only trace an invalidation leaves.
    deps.brightnessController = std::make_shared<BacklightBrightnessController>(cache, nullptr);
    const auto store = DisplayStore::make(deps);
    finishFullRead();
    auto& evidence = MonitorControlsTestAccess::ddcEvidence(*store);
    // One current token and one that is an epoch behind, so the two displays have to be treated
    // differently.
    evidence.hardwareConnectionTokensByDisplayID = {{1, {10, awareController->epoch}},
                                                    {2, {20, awareController->epoch - 1}}};

    store->refresh(RefreshIntent::passiveViewAppearance);

    // The generation goes from 0 to 1, so a lookup begun under 0 can be told from one begun after
    // the connection changed.
    EXPECT_EQ(cache->invalidationGeneration(2), 1u) << "the display whose token went stale";
    EXPECT_EQ(cache->invalidationGeneration(1), 0u) << "a display whose connection held";
}

TEST_F(ReconciliationAfterRefreshTest, PendingMediaKeyWorkForAnotherMonitorMakesItsNumberAChangedDisplay) {
    auto otherMonitor = monitor;
    // Serial 78 in place of 77 makes this another monitor; it still carries number 2, like the
    // real one.
    otherMonitor.serialNumber = 78;
    // nativeFor and ddcFor name the monitor the pending presses were taken for, and are empty when
    // there are none of that kind. drainTask says whether a drain is scheduled for number 2, and
    // changed whether the store should then treat that number as another display.
    struct MediaKeyWorkCase {
        const char* name;
        bool drainTask;
        std::optional<DisplaySnapshot> nativeFor;
        std::optional<DisplaySnapshot> ddcFor;
        bool changed;
    };
    // In the third case the two kinds disagree: the native presses match the monitor and the DDC
    // ones do not. It expects no change, so the DDC key has no say once native presses exist.
    const std::vector<MediaKeyWorkCase> cases = {
        {"DDC presses taken for another monitor", true, std::nullopt, otherMonitor, true},
        {"native presses taken for another monitor", false, otherMonitor, std::nullopt, true},
        {"native presses decide before DDC ones", false, monitor, otherMonitor, false},
        {"presses taken for this monitor", true, std::nullopt, monitor, false},
        {"a drain with no presses on a visible display", true, std::nullopt, std::nullopt, false},
    };
    for (const auto& workCase : cases) {
        SCOPED_TRACE(workCase.name);
        const auto store = start({panel, monitor});
        seedDDCEvidence(*store, panel);
        seedDDCEvidence(*store, monitor);
        auto& evidence = MonitorControlsTestAccess::ddcEvidence(*store);
        auto& mediaKeys = store->mediaKeys();
        // The task itself does nothing; what matters is that one is registered under number 2.
        if (workCase.drainTask) MediaKeysTestAccess::mediaKeyDrainTasks(mediaKeys)[2] = queue->postAfter(60, [] {});
        if (workCase.nativeFor) {
            PendingMediaKeyNativeAdjustment native;
            // The entry is filed under number 2 whichever monitor its key names. That mismatch is
            // what the refresh has to notice.
            native.displayKey = reconciliationKeyOf(*workCase.nativeFor);
            MediaKeysTestAccess::pendingMediaKeyNativeAdjustments(mediaKeys)[2] = native;
        }
        if (workCase.ddcFor) {
            PendingMediaKeyDDCAdjustment ddc;
            ddc.displayKey = reconciliationKeyOf(*workCase.ddcFor);
            MediaKeysTestAccess::pendingMediaKeyDDCAdjustments(mediaKeys)[2] = ddc;
        }
        // The store is new in each case but the controller is shared, so its count keeps rising
        // and only the difference means anything.
        const auto invalidationsBefore = epochController->invalidations;

        store->refresh(RefreshIntent::passiveViewAppearance); // the same displays, one reconciliation

        EXPECT_EQ(evidence.currentSessionDDCProbeKeysByDisplayID.contains(2), !workCase.changed)
            << "this run's evidence of a changed display is forgotten";
        EXPECT_EQ(epochController->invalidations, invalidationsBefore + (workCase.changed ? 1 : 0))
            << "its connection is reset on a controller without tokens";
        EXPECT_TRUE(evidence.currentSessionDDCProbeKeysByDisplayID.contains(1)) << "the panel is untouched";
        // Presses taken for one monitor must not be carried out on another that now has its
        // number, so both kinds have to be gone.
        if (workCase.changed) {
            EXPECT_FALSE(MediaKeysTestAccess::pendingMediaKeyNativeAdjustments(mediaKeys).contains(2));
            EXPECT_FALSE(MediaKeysTestAccess::pendingMediaKeyDDCAdjustments(mediaKeys).contains(2));
        }
    }
}

TEST_F(ReconciliationAfterRefreshTest, SelectionFallsBackWithoutForgettingTheSavedDisplay) {
    preferencesStore->stored.lastSelectedDisplayIdentity = DisplayIdentity::of(monitor).rawValue;
    const auto store = start({panel, monitor});
    auto& internals = DisplayStoreTestAccess::internals(*store);
    ASSERT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(2));

    // With no display present there is nothing to fall back to, so the selection becomes empty and
    // does not keep number 2.
    refreshWith(*store, {});
    EXPECT_FALSE(store->state().selectedDisplayID.value().has_value());
    refreshWith(*store, {panel});
    EXPECT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(1)) << "fallback";
    // The fallback is not written over the saved identity, so the saved choice still names the
    // monitor, as it did when this store started.
    EXPECT_EQ(internals.preferences.lastSelectedDisplayIdentity, DisplayIdentity::of(monitor).rawValue);

    // Back again: the fallback is a present selection and wins over the saved identity.
    refreshWith(*store, {panel, monitor});
    EXPECT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(1));
}

TEST_F(ReconciliationAfterRefreshTest, ASystemEventEndsLabWorkAndWarnsAboutAProfileExperiment) {
    const auto store = start({panel, monitor});
    auto& state = DisplayStoreTestAccess::state(*store);
    auto& lab = store->displayLab();
    // The lab's table holds a copy of this token. Copies share their cancelled state, so the local
    // one shows later that the lab cancelled its task.
    const CancellationToken labTask;
    DisplayLabTestAccess::labTasks(lab)[2] = labTask;
    DisplayLabTestAccess::labRequestIDs(lab)[2] = UUID::random();
    // The lab work is on number 2 and is seeded in all its places: task, request id, busy set and
    // status.
    state.colorPathLabBusyDisplayIDs = std::set<DisplayID>{2};
    state.colorPathLabStatuses = std::map<DisplayID, ColorPathLabStatus>{
        {2, {ColorPathLabStatus::Scope::transferTable, ColorPathLabStatus::Kind::working, "측정 중"}}};
    // The profile experiment is on number 1, which has no lab status of its own, so the warning
    // expected there can only come from this session.
    state.privateDisplayLabColorProfileSessions = std::map<DisplayID, PrivateDisplayLabColorProfileSession>{{1, {}}};
    const auto labGeneration = DisplayLabTestAccess::labConnectionGeneration(lab);

    // The store has to have registered its handler by now; asserting first stops the test before
    // it calls an empty one.
    ASSERT_TRUE(systemDisplayEventHandler);
    systemDisplayEventHandler(DisplaySystemEvent::wake);

    EXPECT_TRUE(labTask.isCancelled());
    EXPECT_TRUE(DisplayLabTestAccess::labRequestIDs(lab).empty());
    EXPECT_TRUE(store->state().colorPathLabBusyDisplayIDs.value().empty());
    // One event moves the generation on by exactly one, which sets lab work begun before it apart
    // from work begun after it.
    EXPECT_EQ(DisplayLabTestAccess::labConnectionGeneration(lab), labGeneration + 1);
    EXPECT_TRUE(store->state().privateDisplayLabColorProfileSessions.value().empty());
    // The whole map is compared: the working status of number 2 must be gone, and number 1 must
    // have gained the warning and nothing else.
    EXPECT_EQ(store->state().colorPathLabStatuses.value(),
              (std::map<DisplayID, ColorPathLabStatus>{
                  {1,
                   {ColorPathLabStatus::Scope::colorProfile, ColorPathLabStatus::Kind::warning,
                    "화면 연결이 바뀌어 실험 전 프로파일은 색상 프로파일 영역에서 직접 복원해야 합니다"}}}));
}

} // namespace
} // namespace ulvo::test
