/*
 * Checks how a display store switches, restores and rereads the colour profile of a display, and
 * how it clears saved software colour. A typical test calls start(), which fills the fakes, builds
 * the store and empties the flight recorder, then bends the fake profile manager or gamma
 * controller and calls the store. Results are read from four sides: the status text, the published
 * state, the recorded phase and outcome pairs, and the calls the fakes received. The tests lean on
 * the order of events, since a profile write is judged by the read that follows it. The last test
 * needs no store and compares profile paths directly.
 */
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Services/ColorProfiles/ColorProfileRegistry.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/DisplayStore/SoftwareColor.h"

namespace ulvo::test {
namespace {

// The only display that start() lists. Ids such as 42 and 7 in the tests below are absent from
// that list, so they exercise the path for a display that is not found.
constexpr DisplayID profiledMonitorID = 3;

// Builds a profile whose path follows from its id, so "warm" gets "/profiles/warm.icc". The
// current argument sets both isCurrent and isDefault; a test that needs the two to differ has to
// change the result itself.
DisplayColorProfile registeredProfile(const std::string& id, const std::string& name, bool current = false,
                                      bool factory = false) {
    DisplayColorProfile profile;
    profile.id = id;
    profile.name = name;
    profile.url = "/profiles/" + id + ".icc";
    profile.isCurrent = profile.isDefault = current;
    profile.isFactory = factory;
    return profile;
}

using ProfilePhase = DisplayFlightRecorderProfilePhase;
using ProfileOutcome = DisplayFlightRecorderOutcome;

class ColorProfilesTest : public DisplayStoreFixture {
protected:
    // Null until start() runs. Construction waits for that call so that a test can choose the
    // language first; the helpers below dereference the pointer, so start() has to come before
    // them.
    std::shared_ptr<DisplayStore> store;

    // Displays, profiles and language go into the fakes before makeStore(), so the store begins
    // with them: Factory is current and carries the factory flag, Warm is a plain second choice.
    // The recorder is emptied last, because the profile reads made here would otherwise show up in
    // profileEvents().
    void start(Language language = Language::korean) {
        displayManager->displays = {ddcTestMonitor(profiledMonitorID)};
        colorProfileManager->profiles = {registeredProfile("factory", "Factory", true, true),
                                         registeredProfile("warm", "Warm")};
        preferencesStore->stored.language = language;
        store = makeStore();
        queue->runUntilIdle();
        // The start-up refresh leaves its full read pending; read the profiles as it would.
        for (const auto& display : store->state().displays.value())
            store->colorProfiles().syncColorProfileState(display.id);
        // Only what the operation under test records.
        DisplayStoreTestAccess::internals(*store).displayFlightRecorder.entries.clear();
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // Picks the colour profile events out of the flight recorder, in recorded order, and skips
    // entries of other kinds. It also checks every event it picks for a count of 1 and a real
    // duration bucket, so calling it can fail a test even when the returned pairs are as expected.
    std::vector<std::pair<ProfilePhase, ProfileOutcome>> profileEvents() const {
        std::vector<std::pair<ProfilePhase, ProfileOutcome>> events;
        for (const auto& entry : store->flightRecorder().entries) {
            if (const auto* event = std::get_if<DisplayFlightRecorderColorProfileEvent>(&entry.value)) {
                EXPECT_EQ(event->count, 1);
                EXPECT_NE(event->durationBucket, DDCReliabilityDurationBucket::none);
                events.emplace_back(event->phase, event->outcome);
            }
        }
        return events;
    }
    // Reads the published state, not the fake manager, so it shows what the store believes. The
    // result is empty both when the display has no state and when its state has no current
    // profile; a test that must tell these apart has to look at the state itself.
    std::optional<std::string> currentProfileID() const {
        const auto state = store->colorProfiles().colorProfileState(profiledMonitorID);
        const auto current = state ? state->currentProfile() : std::nullopt;
        return current ? std::optional<std::string>(current->id) : std::nullopt;
    }
};

TEST_F(ColorProfilesTest, SettingATrimmedIdAppliesItAndRecordsTheReadBeforeTheApply) {
    start();
    // The surrounding space, tab and newline must be stripped before the lookup: the manager is
    // expected to receive the profile with id "warm".
    store->colorProfiles().setColorProfile(" \twarm\n", profiledMonitorID);

    ASSERT_EQ(colorProfileManager->changes().size(), 1u);
    EXPECT_EQ(colorProfileManager->changes()[0].profile->id, "warm");
    EXPECT_EQ(currentProfileID(), "warm");
    EXPECT_EQ(status(), "색상 프로파일 적용됨: Warm");
    // The sync comes first because the store rereads the profiles after the write and only then
    // knows the outcome of the apply.
    EXPECT_EQ(profileEvents(),
              (std::vector<std::pair<ProfilePhase, ProfileOutcome>>{{ProfilePhase::sync, ProfileOutcome::succeeded},
                                                                    {ProfilePhase::apply, ProfileOutcome::succeeded}}));
    const auto& tokens = store->diagnosticReports().diagnosticPrivacyTokens();
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "Warm"), tokens.end()) << "the name is redacted in reports";
}

// The registry took the change but another profile stayed current: reported as unconfirmed, the
// state read back is published, nothing is rolled back, and asking again writes again.
TEST_F(ColorProfilesTest, AFullReadOvertakenByASwitchDoesNotPutTheOldProfileBack) {
    // Two reads with the same content are delivered, one begun before the switch and one after it.
    // Only the later one may replace the published state, so what counts is when a read started,
    // not what it holds.
    start();
    // The start-up refresh's full read is still out, holding what the registry showed before.
    ASSERT_FALSE(refreshCollector->pending.empty());
    // The index is kept now because later calls may add further pending reads. The assertion above
    // also keeps this subtraction from wrapping around on an empty list.
    const auto startUpRead = refreshCollector->pending.size() - 1;
    const auto readBeforeTheSwitch = DisplayColorProfileState::available(
        profiledMonitorID, std::nullopt,
        {registeredProfile("factory", "Factory", true, true), registeredProfile("warm", "Warm")});

    store->colorProfiles().setColorProfile("warm", profiledMonitorID);
    ASSERT_EQ(currentProfileID(), "warm");
    // Delivers the old snapshot, in which Factory is current, after Warm was already confirmed.
    // Without a guard for reads overtaken by a switch, the page would fall back to Factory here.
    refreshCollector->pending[startUpRead].resolve(
        DisplayFullRefreshResult{displayManager->displays, {{profiledMonitorID, readBeforeTheSwitch}}});
    queue->runUntilIdle();

    EXPECT_EQ(currentProfileID(), "warm") << "the page shows what the switch read back";
    EXPECT_EQ(status(), "색상 프로파일 적용됨: Warm");

    // A read that starts after the switch is taken as it comes.
    store->refresh(RefreshIntent::explicitUserRefresh);
    // The same snapshot again, this time answering the refresh requested after the switch, so the
    // store has to accept it and Factory becomes current.
    refreshCollector->pending.back().resolve(
        DisplayFullRefreshResult{displayManager->displays, {{profiledMonitorID, readBeforeTheSwitch}}});
    queue->runUntilIdle();
    EXPECT_EQ(currentProfileID(), "factory");
}

TEST_F(ColorProfilesTest, AnotherCurrentProfileAfterTheWriteIsReportedAsUnconfirmed) {
    start();
    // The fake still logs the request but leaves the current profile alone, so the write reports
    // no error while the read back shows Factory.
    colorProfileManager->appliesChanges = false;
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);

    EXPECT_EQ(status(), "색상 프로파일 적용을 요청했지만 현재 프로파일로 확인하지 못했습니다: Factory");
    EXPECT_EQ(currentProfileID(), "factory");
    // Reading back worked, so the sync succeeded; the apply is only partial because the profile
    // read was not the one requested.
    EXPECT_EQ(profileEvents(),
              (std::vector<std::pair<ProfilePhase, ProfileOutcome>>{{ProfilePhase::sync, ProfileOutcome::succeeded},
                                                                    {ProfilePhase::apply, ProfileOutcome::partial}}));
    // An unconfirmed request must not be remembered as done. The second identical call has to
    // reach the manager, which brings the logged changes to 2.
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);
    EXPECT_EQ(colorProfileManager->changes().size(), 2u);

    // With no current profile at all the text says so.
    colorProfileManager->makeCurrent(registeredProfile("gone", "Gone"));
    // Removes the entry that was just made current. The list keeps Factory and Warm with neither
    // marked current, so the status has no name to show and ends with the text for an unconfirmed
    // profile.
    colorProfileManager->profiles.erase(colorProfileManager->profiles.end() - 1);
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);
    EXPECT_EQ(status(), "색상 프로파일 적용을 요청했지만 현재 프로파일로 확인하지 못했습니다: 확인되지 않음");
}

TEST_F(ColorProfilesTest, AWriteWhoseStateCannotBeReadBackIsPartialWithTheReadError) {
    start();
    const auto readError = ColorProfileError::displayUUIDUnavailable(profiledMonitorID);
    auto manager = colorProfileManager;
    // The fixture owns the manager; a closure the manager keeps must not own it as well.
    manager->duringChange = [manager = manager.get(), readError] { manager->readError = readError; };
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);

    EXPECT_EQ(status(), "색상 프로파일을 적용했지만 현재 상태를 다시 읽지 못했습니다: " + readError.errorDescription());
    const auto state = store->colorProfiles().colorProfileState(profiledMonitorID);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->availability, DisplayColorProfileState::Availability::unavailable);
    // The write was accepted, so the apply counts as partial, not failed, although the sync after
    // it failed.
    EXPECT_EQ(profileEvents(),
              (std::vector<std::pair<ProfilePhase, ProfileOutcome>>{{ProfilePhase::sync, ProfileOutcome::failed},
                                                                    {ProfilePhase::apply, ProfileOutcome::partial}}));
    // From now on a set needs a successful read first.
    manager->readError.reset();
    // Clearing the error in the fake is not enough: the published state is still unavailable, and
    // the set does not reread it. The request stops before the manager, so the logged changes stay
    // at 1.
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);
    EXPECT_EQ(status(), "먼저 색상 프로파일 정보를 새로고침하세요");
    EXPECT_EQ(manager->changes().size(), 1u);
}

TEST_F(ColorProfilesTest, ARefusedWriteRecordsOnlyAFailedApply) {
    start();
    colorProfileManager->changeError =
        ColorProfileChangeError{ColorProfileError::writeFailed("색상 프로파일을 적용하지 못했습니다.")};
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);

    EXPECT_EQ(status(), "색상 프로파일을 적용하지 못했습니다.");
    // No sync event appears, because a write that was refused is not followed by a read back.
    EXPECT_EQ(profileEvents(),
              (std::vector<std::pair<ProfilePhase, ProfileOutcome>>{{ProfilePhase::apply, ProfileOutcome::failed}}));
}

// Requests that never reach the registry.
TEST_F(ColorProfilesTest, BlankCaseDifferentAndUnknownRequestsWriteNothing) {
    start();
    // A marker text: if it is still there after the blank request, the store wrote no status at
    // all.
    store->assignStatusMessage("before");
    store->colorProfiles().setColorProfile(" \n\t", profiledMonitorID);
    EXPECT_EQ(status(), "before") << "a blank id is ignored without a word";

    struct Case {
        std::string profileID;
        DisplayID displayID;
        std::string expected;
    };
    // Ids are matched with regard to case, so "WARM" does not find "warm". The message quotes the
    // trimmed id, so " nowhere " is reported as "nowhere". For display 42 the id would be valid
    // elsewhere, and the missing display is what gets reported.
    const std::vector<Case> cases = {
        {"WARM", profiledMonitorID, "색상 프로파일을 찾지 못했습니다: WARM"},
        {" nowhere ", profiledMonitorID, "색상 프로파일을 찾지 못했습니다: nowhere"},
        {"warm", 42, DisplayControlError::displayNotFound(42).description()},
    };
    for (const auto& testCase : cases) {
        store->colorProfiles().setColorProfile(testCase.profileID, testCase.displayID);
        EXPECT_EQ(status(), testCase.expected) << testCase.profileID;
    }
    EXPECT_TRUE(colorProfileManager->changes().empty());
    // Requests turned away this early leave no trace in the flight recorder either, not even a
    // failed apply.
    EXPECT_TRUE(profileEvents().empty());
}

TEST_F(ColorProfilesTest, AnUnavailableOrMissingStateAsksForARefreshFirst) {
    start();
    // With an empty registry the refresh publishes a state that offers no profile to choose. The
    // set must then ask for a refresh instead of saying that "warm" was not found.
    colorProfileManager->profiles.clear();
    store->colorProfiles().refreshColorProfile(profiledMonitorID);
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);
    EXPECT_EQ(status(), "먼저 색상 프로파일 정보를 새로고침하세요");

    // The second way to get there: no state is recorded for the display at all. The status is
    // reset to a marker before the call, so the text expected below cannot be left over from the
    // first half.
    editableState(*store).colorProfileStates = std::map<DisplayID, DisplayColorProfileState>{};
    store->assignStatusMessage("before");
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);
    EXPECT_EQ(status(), "먼저 색상 프로파일 정보를 새로고침하세요");
    EXPECT_TRUE(colorProfileManager->changes().empty());
}

TEST_F(ColorProfilesTest, FactoryRestoreRunsUnderTheWriteLockWithoutExpectationsAndVerifiesTheFactoryFlag) {
    start();
    // Moves the display off Factory first, so that the restore has something to undo. The recorder
    // is then emptied to keep this switch out of the events checked at the end.
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);
    DisplayStoreTestAccess::internals(*store).displayFlightRecorder.entries.clear();
    bool lockHeld = false;
    // Asked from another thread: the lock is not re-entrant.
    colorProfileManager->duringChange = [&lockHeld] {
        // The thread tries the lock without waiting, so it returns at once even while the store
        // holds it. Joining inside the hook makes the answer ready, and keeps the captured local
        // valid, before the write carries on.
        std::thread([&lockHeld] {
            std::unique_lock lock(ColorProfileRegistry::writeLock(), std::try_to_lock);
            lockHeld = !lock.owns_lock();
        }).join();
    };
    store->colorProfiles().restoreFactoryColorProfile(profiledMonitorID);

    EXPECT_TRUE(lockHeld);
    // The three empty fields show that a restore passes no target profile and no expected earlier
    // state to the manager.
    EXPECT_EQ(colorProfileManager->changes().back(),
              (FakeColorProfileManager::Change{"restoreFactory", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(status(), "이 디스플레이의 색상 프로파일을 기본값으로 복원했습니다");
    EXPECT_EQ(profileEvents(), (std::vector<std::pair<ProfilePhase, ProfileOutcome>>{
                                   {ProfilePhase::sync, ProfileOutcome::succeeded},
                                   {ProfilePhase::restoreFactory, ProfileOutcome::succeeded}}));
}

TEST_F(ColorProfilesTest, AFactoryRestoreThatLeavesAUserProfileCurrentIsUnconfirmed) {
    start();
    store->colorProfiles().setColorProfile("warm", profiledMonitorID);
    // The restore is accepted but Warm stays current. Success is judged by whether the profile
    // read back is a factory one, so the store reports the restore as unconfirmed and names Warm.
    colorProfileManager->appliesChanges = false;
    store->colorProfiles().restoreFactoryColorProfile(profiledMonitorID);
    EXPECT_EQ(status(), "기본 프로파일 복원을 요청했지만 기본값으로 확인하지 못했습니다: Warm");
    EXPECT_EQ(currentProfileID(), "warm");

    // Now the manager refuses outright. The status is the error's own text, and the only event is
    // a failed restore with no sync, as with a refused set.
    colorProfileManager->changeError =
        ColorProfileChangeError{ColorProfileError::writeFailed("기본 색상 프로파일로 복원하지 못했습니다.")};
    DisplayStoreTestAccess::internals(*store).displayFlightRecorder.entries.clear();
    store->colorProfiles().restoreFactoryColorProfile(profiledMonitorID);
    EXPECT_EQ(status(), "기본 색상 프로파일로 복원하지 못했습니다.");
    EXPECT_EQ(profileEvents(), (std::vector<std::pair<ProfilePhase, ProfileOutcome>>{
                                   {ProfilePhase::restoreFactory, ProfileOutcome::failed}}));
}

TEST_F(ColorProfilesTest, RefreshingRereadsClearsTheExternalMarkAndForgetsAGoneDisplay) {
    start();
    // Marks the display as changed from outside, and the assertion makes sure the mark is really
    // there. Otherwise the check that the refresh removes it would pass for nothing.
    store->markExternalDisplayProfileChange();
    ASSERT_TRUE(store->state().displayIDsWithExternalProfileChange.value().contains(profiledMonitorID));
    store->colorProfiles().refreshColorProfile(profiledMonitorID);
    EXPECT_EQ(status(), "색상 프로파일 정보를 다시 읽었습니다");
    EXPECT_TRUE(store->state().displayIDsWithExternalProfileChange.value().empty());
    EXPECT_EQ(profileEvents(),
              (std::vector<std::pair<ProfilePhase, ProfileOutcome>>{{ProfilePhase::sync, ProfileOutcome::succeeded}}));

    // A registry with nothing for the display: no profile is set, which is no failure.
    colorProfileManager->profiles.clear();
    store->colorProfiles().refreshColorProfile(profiledMonitorID);
    EXPECT_EQ(status(), DisplayColorProfileState::noProfileSetMessage());
    EXPECT_TRUE(store->state().colorProfileStates.value().at(profiledMonitorID).noProfileSet);

    // A display that is no longer listed loses its recorded state.
    auto& state = editableState(*store);
    // Takes a copy, adds display 7 and assigns the whole map back. Display 7 is not in the
    // manager's list, so the refresh must report it as not found and drop the entry planted here.
    auto states = state.colorProfileStates.value();
    states[7] = DisplayColorProfileState::available(7, std::nullopt, {registeredProfile("x", "X", true)});
    state.colorProfileStates = states;
    store->colorProfiles().refreshColorProfile(7);
    EXPECT_EQ(status(), DisplayControlError::displayNotFound(7).description());
    EXPECT_FALSE(store->state().colorProfileStates.value().contains(7));
}

TEST_F(ColorProfilesTest, RestoringTheSystemCalibrationForgetsAppliedSignaturesAndKeepsSavedValues) {
    start();
    auto& appliedOutputs = ColorEffectStateTestAccess::appliedOutputs(*store);
    // Keys join a display identity and a display id. One entry belongs to a display that is not
    // listed, which shows that restoring the calibration empties the whole map and not just the
    // entries of listed displays.
    appliedOutputs.appliedSignatures = {{"a|display-3", "sig"}, {"b|display-4", "sig"}};
    ColorAdjustment warm;
    warm.warmth = 0.4;
    editableState(*store).colorAdjustments = {{"key", warm}};
    const auto generationBefore = gammaController->currentOperationGeneration();

    store->colorProfiles().restoreCalibratedColour();

    EXPECT_EQ(gammaController->restores(), 1);
    EXPECT_GT(gammaController->currentOperationGeneration(), generationBefore)
        << "verified writes waiting for the old generation are cancelled";
    EXPECT_TRUE(appliedOutputs.appliedSignatures.empty());
    // Only the record of what was written to the screens goes; the saved adjustment with warmth
    // 0.4 stays as it was.
    EXPECT_EQ(store->state().colorAdjustments.value().at("key"), warm);
    EXPECT_EQ(status(), "시스템 화면 출력 색상 보정 기본값으로 복원됨 — 저장값은 유지됨");
}

// Deleting a display's saved colour: the deleted value becomes the undo value, the screen goes
// neutral, and only a neutral write that worked offers the prompt.
TEST_F(ColorProfilesTest, ClearingSavedColourDeletesItWritesNeutralAndOffersTheUndo) {
    start();
    const auto monitor = ddcTestMonitor(profiledMonitorID);
    const auto key = DisplayIdentity::of(monitor).rawValue;
    ColorAdjustment evening;
    evening.warmth = 0.35;
    // Saves the value through the normal path, so it sits in the published state and in the stored
    // preferences before the clear has to remove it from both.
    store->softwareColor().updateColorAdjustment(profiledMonitorID, [&](ColorAdjustment& value) { value = evening; });
    auto& appliedOutputs = ColorEffectStateTestAccess::appliedOutputs(*store);
    auto& effectRecovery = ColorEffectStateTestAccess::effectRecovery(*store);
    // Two planted signatures mark the limits of the clean-up. The first shares this monitor's
    // identity under another display id and must go; the second belongs to another identity and
    // must stay.
    appliedOutputs.appliedSignatures[key + "|display-99"] = "another connection of this monitor";
    appliedOutputs.appliedSignatures["other|display-5"] = "another monitor";
    const auto writesBefore = gammaController->writes().size();

    store->softwareColor().clearSavedAdjustment(profiledMonitorID);

    EXPECT_FALSE(store->state().colorAdjustments.value().contains(key));
    EXPECT_FALSE(preferencesStore->stored.displayAdjustments.contains(key));
    ASSERT_EQ(gammaController->writes().size(), writesBefore + 1);
    // A default ColorAdjustment is the neutral value, and exactly one such write may reach the
    // screen.
    EXPECT_EQ(gammaController->writes().back(), std::make_pair(profiledMonitorID, ColorAdjustment()));
    EXPECT_EQ(effectRecovery.undoByDisplayIdentity.at(key), PreviousAdjustment::of(evening));
    // What remains is the foreign entry plus a fresh signature for the neutral output on this
    // display, so the record matches what the screen now shows.
    EXPECT_EQ(appliedOutputs.appliedSignatures,
              (std::map<std::string, std::string>{
                  {"other|display-5", "another monitor"},
                  {displayInstanceKey(key, profiledMonitorID), stableApplySignature(ColorAdjustment())}}));
    EXPECT_EQ(status(), "이 디스플레이의 저장 색상값 삭제됨");
    ASSERT_TRUE(store->state().recentChangeRecoveryPrompt.value().has_value());
    const auto& journal = store->state().recoveryJournal.value().entries;
    ASSERT_FALSE(journal.empty());
    // The newest journal entry comes first, so index 0 is the clear and not the update that
    // prepared it.
    EXPECT_EQ(journal[0].actionTitle, "저장 색상값 삭제");
    EXPECT_EQ(journal[0].status, RecoveryJournalStatus::applied);

    // Nothing saved: still neutral output, the text and a prompt.
    store->recentChanges().clearRecentChangeRecoveryPrompt(std::nullopt);
    store->softwareColor().clearSavedAdjustment(profiledMonitorID);
    EXPECT_EQ(status(), "이 디스플레이의 저장 색상값 삭제됨");
    EXPECT_EQ(gammaController->writes().size(), writesBefore + 2);
    EXPECT_TRUE(store->state().recentChangeRecoveryPrompt.value().has_value());

    store->softwareColor().clearSavedAdjustment(42);
    EXPECT_EQ(status(), DisplayControlError::displayNotFound(42).description());
}

// Clearing is a colour change like any other: when the screen cannot be given neutral, the saved
// value stays (the screen still shows it), the status line says why and the journal keeps the
// refusal; no undo is offered for a change that did not happen.
TEST_F(ColorProfilesTest, AFailedNeutralWriteKeepsTheValueSaysWhyAndOffersNoPrompt) {
    start();
    const auto key = DisplayIdentity::of(ddcTestMonitor(profiledMonitorID)).rawValue;
    ColorAdjustment evening;
    evening.warmth = 0.35;
    store->softwareColor().updateColorAdjustment(profiledMonitorID, [&](ColorAdjustment& value) { value = evening; });
    // Drops any prompt left by saving the value, so that the last check on the prompt speaks about
    // the failed clear alone.
    store->recentChanges().clearRecentChangeRecoveryPrompt(std::nullopt);
    const auto journalBefore = store->state().recoveryJournal.value().entries.size();
    // Makes the gamma controller refuse this display with code 1001, the number that the status
    // text has to carry at its end.
    gammaController->refusing[profiledMonitorID] = 1001;

    store->softwareColor().clearSavedAdjustment(profiledMonitorID);

    EXPECT_EQ(status(), "화면에 색을 적용하지 못해 저장하지 않았습니다: Studio Monitor: 화면 설정을 변경하지 못했습니다. "
                        "잠시 후 다시 시도해 주세요. (코드 1001)");
    // The value must survive in the published state and in the stored preferences alike; losing
    // either would leave the two disagreeing about what is saved.
    ASSERT_TRUE(store->state().colorAdjustments.value().contains(key));
    EXPECT_EQ(store->state().colorAdjustments.value().at(key), evening);
    ASSERT_TRUE(preferencesStore->stored.displayAdjustments.contains(key));
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(key), evening);
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    const auto& entries = store->state().recoveryJournal.value().entries;
    // Exactly one entry is added, and since new entries go to the front, index 0 is the blocked
    // clear.
    ASSERT_EQ(entries.size(), journalBefore + 1);
    EXPECT_EQ(entries[0].status, RecoveryJournalStatus::blocked);
}

// Composed texts carry a profile name or a reason after a fixed head; both parts read in English.
TEST_F(ColorProfilesTest, StatusTextsReadInEnglishInEnglishMode) {
    start(Language::english);
    auto manager = colorProfileManager;
    // The steps share one store and one manager and must run in this order, because later ones
    // rely on what earlier ones left behind. The first step makes Warm current, for example, which
    // is why the third one, asking for Factory, ends with "Warm".
    const std::vector<std::pair<std::function<void()>, std::string>> steps = {
        {[&] { store->colorProfiles().setColorProfile("warm", profiledMonitorID); }, "Color profile applied: Warm"},
        {[&] { store->colorProfiles().setColorProfile("nope", profiledMonitorID); },
         "Could not find the color profile: nope"},
        {[&] {
             manager->appliesChanges = false;
             store->colorProfiles().setColorProfile("factory", profiledMonitorID);
         },
         "Requested the color profile, but it could not be confirmed as current: Warm"},
        {[&] {
             // Makes Gone current and then takes it off the list, which leaves no current profile.
             // The text therefore ends with "not confirmed" instead of a name.
             manager->makeCurrent(registeredProfile("gone", "Gone"));
             manager->profiles.pop_back();
             store->colorProfiles().restoreFactoryColorProfile(profiledMonitorID);
         },
         "Requested the default profile, but it could not be confirmed as the default: not confirmed"},
        {[&] { store->colorProfiles().refreshColorProfile(profiledMonitorID); },
         "Color profile information was read again"},
        {[&] { store->colorProfiles().refreshColorProfile(42); }, "Display 42 was not found."},
        {[&] {
             // The error carries a Korean sentence on purpose: the expected English shows that a
             // reason handed over by the manager is translated too.
             manager->changeError =
                 ColorProfileChangeError{ColorProfileError::writeFailed("색상 프로파일을 적용하지 못했습니다.")};
             store->colorProfiles().setColorProfile("warm", profiledMonitorID);
         },
         "Could not apply the color profile."},
        {[&] {
             // The refusal has to be lifted first, or the write would stop before the hook that
             // breaks the read back. The failed read leaves the published state unavailable for
             // the steps that follow.
             manager->changeError.reset();
             manager->duringChange = [manager] { manager->readError = ColorProfileError::displayUUIDUnavailable(3); };
             store->colorProfiles().setColorProfile("warm", profiledMonitorID);
         },
         "Applied the color profile, but could not reread the current state: Could not find the system color profile "
         "identifier of this display."},
        {[&] {
             // Dropping the hook also releases the shared pointer to the manager that its closure
             // holds; while the manager stores that closure, it keeps itself alive. The emptied
             // registry then makes the refresh report that no profile is set, and so the next set
             // asks for a refresh.
             manager->duringChange = nullptr;
             manager->readError.reset();
             manager->profiles.clear();
             store->colorProfiles().refreshColorProfile(profiledMonitorID);
         },
         "No color profile is set for this display, which is usual on Linux. With one set, color-managed apps "
         "correct colors for this screen's characteristics. Ulvo's screen color adjustment works without one."},
        {[&] { store->colorProfiles().setColorProfile("warm", profiledMonitorID); },
         "Refresh the color profile information first"},
        {[&] { store->colorProfiles().restoreCalibratedColour(); },
         "Screen output color calibration restored to the system defaults — saved values kept"},
    };
    for (const auto& [step, expected] : steps) {
        step();
        EXPECT_EQ(status(), expected);
        // A second net beside the exact comparison: it names the cause directly when a part of a
        // composed text was left in Korean.
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(status())) << status();
    }
}

TEST(ColorProfileURLsMatchTest, ComparesStandardisedPathsAndNeverMatchesAnAbsentSide) {
    struct Case {
        std::optional<std::filesystem::path> a;
        std::optional<std::filesystem::path> b;
        bool expected;
    };
    // Dot segments are resolved before comparing, so "/p/x/../a.icc" equals "/p/a.icc", while "/P"
    // and "/p" stay different. Two absent paths do not match either, so two profiles without a
    // path are not taken for the same one.
    const std::vector<Case> cases = {
        {"/p/a.icc", "/p/a.icc", true},    {"/p/x/../a.icc", "/p/a.icc", true}, {"/p/./a.icc", "/p/a.icc", true},
        {"/p/a.icc", "/p/b.icc", false},   {"/p/a.icc", "/P/a.icc", false},     {std::nullopt, "/p/a.icc", false},
        {"/p/a.icc", std::nullopt, false}, {std::nullopt, std::nullopt, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ColorProfiles::colorProfileURLsMatch(testCase.a, testCase.b), testCase.expected)
            << (testCase.a ? testCase.a->string() : "none") << " / " << (testCase.b ? testCase.b->string() : "none");
    }
}

} // namespace
} // namespace ulvo::test
