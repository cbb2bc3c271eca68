/*
 * Checks what a display store has published and saved by the time its construction returns. Each
 * test prepares the fakes first, then calls makeStore(), because the load answers, the connected
 * display and the login status are read while the store is being built. None of them runs the main
 * queue, so the values compared are those construction itself leaves behind. The preferences fake
 * serves both ends: its load answer steers the start, and its mutation count and stored value show
 * what was written back.
 */
#include <string>

#include "Models/DisplayFixtures.h"
#include "Models/ColorAdjustmentSafety.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"

namespace ulvo::test {
namespace {

// A built-in panel is connected: the start-up refresh finds it and says nothing.
class DisplayStoreConstructionTest : public DisplayStoreFixture {
protected:
    void SetUp() override { displayManager->displays = {builtInDisplay(1)}; }
};

TEST_F(DisplayStoreConstructionTest, CleanDefaultsStartReadyWithTheDefaultRecordAndTheFirstRefreshSelects) {
    // The expected status texts are Korean literals, so the language has to be stored before the
    // store is built.
    preferencesStore->stored.language = Language::korean;
    const auto store = makeStore();

    EXPECT_EQ(store->state().statusMessage.value(), "준비됨");
    // The start-up refresh restores a selection: the only display.
    EXPECT_EQ(store->state().selectedDisplayID.value(), std::optional<DisplayID>(1));
    EXPECT_EQ(store->state().ddcCapabilityCache.value(), DDCCapabilityCache::empty());
    EXPECT_TRUE(store->state().recoveryJournal.value().entries.empty());
    // The brightness keys are on by default: their interception is being switched on.
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), MediaKeyInterceptionStatus::starting);
    // The emergency-recovery key is on by default and registered at construction.
    EXPECT_EQ(store->state().emergencyRecoveryHotKeyRegistrationSummary.value(),
              (GlobalHotKeyRegistrationSummary{1, 1, {}, true}));
    // The expected count comes from the stored bindings, so changing the default bindings does not
    // break this check.
    EXPECT_EQ(store->state().sceneHotKeyRegistrationSummary.value().requestedCount,
              static_cast<int>(preferencesStore->stored.sceneHotKeyBindings.size()));
    // The one save is the selection's: a clean load asks for no save of its own.
    EXPECT_EQ(preferencesStore->mutationCount, 1);
    // The selection is saved as the display's identity text, not as the numeric ID that the
    // published state carries.
    EXPECT_EQ(preferencesStore->stored.lastSelectedDisplayIdentity,
              std::optional<std::string>(DisplayIdentity::of(builtInDisplay(1)).rawValue));
}

// Which store reset is reported, when several stores come back reset or unreadable.
struct ResetCase {
    const char* name;
    bool preferencesRecovered;
    // With no value here, the load brings no text of its own and the expected status is the
    // store's general recovery text.
    std::optional<std::string> preferencesMessage;
    bool cacheReset;
    bool journalReset;
    std::string expectedStatus;
};

class DisplayStoreResetReportTest : public DisplayStoreFixture, public ::testing::WithParamInterface<ResetCase> {
protected:
    void SetUp() override { displayManager->displays = {builtInDisplay(1)}; }
};

TEST_P(DisplayStoreResetReportTest, ReportsAtMostOneResetAndThePreferencesMessageWins) {
    const auto& testCase = GetParam();
    PreferencesLoadResult preferences;
    preferences.preferences = Preferences::defaults();
    // The language goes into the load answer itself, since this answer is what the store is given
    // at start.
    preferences.preferences.language = Language::korean;
    preferences.recoveredFromCorruption = testCase.preferencesRecovered;
    preferences.message = testCase.preferencesMessage;
    preferencesStore->loadAnswer = preferences;
    if (testCase.cacheReset) {
        capabilityCacheStore->loadAnswer =
            DDCCapabilityCacheLoadResult{DDCCapabilityCache::empty(), true, std::nullopt};
    }
    if (testCase.journalReset) {
        journalStore->loadAnswer = RecoveryJournalLoadResult{{}, true, std::nullopt};
    }

    const auto store = makeStore();

    EXPECT_EQ(store->state().statusMessage.value(), testCase.expectedStatus) << testCase.name;
}

// The flags overlap on purpose to pin the order: preferences, then cache, then journal. In the
// first case all three are set and the preferences text is expected; in "cache before journal" the
// last two are set and the cache text is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayStoreResetReportTest,
    ::testing::Values(ResetCase{"preferences message shown", true, "설정을 읽지 못해 기본값으로 시작합니다.", true,
                                true, "설정을 읽지 못해 기본값으로 시작합니다."},
                      ResetCase{"recovered without message", true, std::nullopt, true, false,
                                "저장된 설정을 기본값으로 복구했습니다."},
                      ResetCase{"cache before journal", false, std::nullopt, true, true,
                                "저장된 모니터 기능 확인 정보를 새로 시작합니다."},
                      ResetCase{"journal alone", false, std::nullopt, false, true, "최근 변경 기록을 새로 시작합니다."},
                      ResetCase{"nothing reset", false, std::nullopt, false, false, "준비됨"}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in a parameterised test's name, so "journal alone" is
        // registered as "journal_alone". Names must also stay unique after this replacement.
        std::string name = info.param.name;
        for (auto& character : name) {
            if (character == ' ') character = '_';
        }
        return name;
    });

TEST_F(DisplayStoreConstructionTest, RecoveredPreferencesAreSavedBackSanitisedWhenTheLoadAsksForIt) {
    PreferencesLoadResult preferences;
    preferences.preferences = Preferences::defaults();
    preferences.recoveredFromCorruption = true;
    preferences.shouldPersistRecoveredPreferences = true;
    preferencesStore->loadAnswer = preferences;

    // The out-of-range value sits in the stored preferences, while the load answer carries the
    // defaults, so it is the saving path that has to bring it into range.
    ColorAdjustment outOfRange;
    outOfRange.contrast = 40;
    preferencesStore->stored.displayAdjustments = {{"identity-a", outOfRange}};
    const auto store = makeStore();

    // The re-save, then the selection's save.
    EXPECT_EQ(preferencesStore->mutationCount, 2);
    const auto saved = preferencesStore->stored.displayAdjustments.at("identity-a");
    EXPECT_EQ(saved, ColorAdjustmentSafety::sanitized(outOfRange));
    // Without this check the equality above would also hold if sanitising left a contrast of 40
    // unchanged.
    EXPECT_NE(saved, outOfRange);
    // What the store publishes is what was saved.
    EXPECT_EQ(store->state().colorAdjustments.value().at("identity-a"), saved);
}

TEST_F(DisplayStoreConstructionTest, AFailedReSaveAtStartIsSilent) {
    PreferencesLoadResult preferences;
    preferences.preferences = Preferences::defaults();
    preferences.preferences.language = Language::korean;
    preferences.shouldPersistRecoveredPreferences = true;
    preferencesStore->loadAnswer = preferences;
    // The re-save is refused; the selection's save afterwards goes through.
    preferencesStore->refusedMutationsRemaining = 1;

    const auto store = makeStore();

    // The refused attempt is counted too: one refused re-save plus the selection's save makes 2.
    EXPECT_EQ(preferencesStore->mutationCount, 2);

    // The status still reads as it does after a clean start, so the refused save left no message.
    EXPECT_EQ(store->state().statusMessage.value(), "준비됨");
}

TEST_F(DisplayStoreConstructionTest, TheLaunchAtLoginStatusIsReadOnce) {
    launchAtLoginController->status = LaunchAtLoginStatus::of(LaunchAtLoginStatus::Case::requiresApproval);
    const auto store = makeStore();
    EXPECT_EQ(store->state().launchAtLoginStatus.value().kind, LaunchAtLoginStatus::Case::requiresApproval);
    // The published status was read just above, and the count is still 1: reading the state does
    // not ask the controller again.
    EXPECT_EQ(launchAtLoginController->statusReadCount, 1);
}

} // namespace
} // namespace ulvo::test
