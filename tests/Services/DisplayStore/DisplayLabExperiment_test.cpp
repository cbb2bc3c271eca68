/*
 * Runs the display lab's color profile experiment through its start, restore and refusal paths,
 * with the real executor changing profiles in an in-memory manager. A test builds the store with
 * start(), sends a request for target(), and calls settle() so that the background work runs and
 * its result reaches the store. It then compares the lab line and the session in the store's
 * state, the status message, and the profile marked current in the manager. Tests that act between
 * a request and its result install a holding executor before start(), because the store takes its
 * dependencies there.
 */
#include <memory>
#include <string>
#include <vector>

#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Platform/Linux/LcmsColorProfileEngine.h"
#include "Services/ColorProfiles/ColorProfileExperimentError.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManager.h"
#include "Services/ProfileExperiment/ColorProfileExperimentExecutor.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

using ExperimentLabStatus = ColorPathLabStatus;
using ExperimentTarget = ColorProfileExperimentTarget;

constexpr DisplayID experimentMonitorID = 3;
// Expected both as the lab line and as the status message. The two agree because start() sets the
// interface language to Korean.
const std::string experimentRunningText =
    "저채도 실험용 색상 프로파일 적용 중 · 화면을 확인한 뒤 실험 전 프로파일로 복원하세요";
// Expected in two situations: no experiment was started, or the target's UUID is not the one the
// record was made with.
const std::string noRecordText = "현재 화면 연결에서 복원할 색상 프로파일 실험 기록이 없습니다";

// Id "1" is what the restore tests look for. It has no url, unlike the custom profile below.
DisplayColorProfile experimentFactoryProfile() {
    DisplayColorProfile profile;
    profile.id = "1";
    profile.name = "Studio Monitor";
    profile.isFactory = true;
    return profile;
}

// Stands for a profile the user picked. Its id "2" lets a test tell a restore of the user's own
// choice from a fall back to the factory profile.
DisplayColorProfile experimentP3Profile() {
    DisplayColorProfile profile;
    profile.id = "2";
    profile.name = "Display P3";
    profile.url = "/profiles/Display P3.icc";
    return profile;
}

// The store with the real experiment executor over the in-memory profile registry (which applies
// every change) and generated profiles in a temporary folder. The factory profile is current.
class DisplayLabExperimentTest : public DisplayStoreFixture {
protected:
    // Declared before the store, so it is destroyed after the fixture has let go of the store, and
    // generated files keep their folder until then.
    ulvo::test::TempDir generatedFolder;
    std::shared_ptr<DisplayStore> store;

    // May be called again within a test: it replaces the store and puts the profile list, the
    // display list and the language back to known values. It does not reset the manager's error or
    // its appliesChanges switch.
    void start(std::vector<DisplaySnapshot> displays = {ddcTestMonitor(experimentMonitorID)}) {
        colorProfileManager->profiles = {experimentFactoryProfile(), experimentP3Profile()};
        // No profile given means the factory one, so an experiment started right after start()
        // records id "1" as the previous profile.
        colorProfileManager->makeCurrent(std::nullopt);
        displayManager->displays = displays;
        preferencesStore->stored.language = Language::korean;
        auto experimentDependencies = dependencies();
        // The executor works on the same manager the tests inspect, so a change it makes shows up
        // in currentProfileID() and changes().
        experimentDependencies.colorProfileExperimentExecutor = std::make_shared<ColorProfileExperimentExecutor>(
            colorProfileManager,
            std::make_shared<GeneratedAdvancedColorProfileManager>(std::make_shared<platform::LcmsColorProfileEngine>(),
                                                                   generatedFolder.path(), unowned<Clock>(clock)));
        store = DisplayStore::make(std::move(experimentDependencies));
        // Work queued while the store was made runs first, so it cannot come after the display
        // list published next and replace it.
        queue->runUntilIdle();
        DisplayStoreDDCTestAccess::publishDisplays(*store, std::move(displays));
        // A target needs the display's UUID, which is read from the color profile state. Without
        // this sync target() would find no value.
        for (const auto& display : store->state().displays.value())
            store->colorProfiles().syncColorProfileState(display.id);
    }
    // Reads the target afresh at each call, with the present connection generation, so a test that
    // needs an outdated one must keep an earlier result. When there is none, the expectation fails
    // and a default target is returned, which lets the test go on and report the rest.
    ExperimentTarget target() const {
        const auto made = store->displayLab().privateDisplayLabColorProfileTarget(experimentMonitorID);
        EXPECT_TRUE(made.has_value());
        return made.value_or(ExperimentTarget{});
    }
    void settle() {
        // The order matters: background work posts its result to the queue, so running the queue
        // first would leave that result undelivered.
        backgroundExecutor->runAll();
        queue->runUntilIdle();
    }
    // No value means that the monitor has no line at all, which some tests expect after a
    // cancelled request.
    std::optional<ExperimentLabStatus> labLine() const {
        const auto& lines = store->state().colorPathLabStatuses.value();
        const auto found = lines.find(experimentMonitorID);
        return found == lines.end() ? std::nullopt : std::optional<ExperimentLabStatus>(found->second);
    }
    // Fixes the scope to the color profile, so a comparison also fails when the line belongs to
    // the transfer table check.
    ExperimentLabStatus profileLine(ExperimentLabStatus::Kind kind, const std::string& text) const {
        return {ExperimentLabStatus::Scope::colorProfile, kind, text};
    }
    // Returns a copy of the record, or no value once the store has dropped it. Check for a value
    // before reading its fields.
    std::optional<PrivateDisplayLabColorProfileSession> session() const {
        const auto& sessions = store->state().privateDisplayLabColorProfileSessions.value();
        const auto found = sessions.find(experimentMonitorID);
        return found == sessions.end() ? std::nullopt
                                       : std::optional<PrivateDisplayLabColorProfileSession>(found->second);
    }
    // An empty string means that no profile is marked current. It equals none of the ids used
    // here, so such a state fails the comparison.
    std::string currentProfileID() const {
        for (const auto& profile : colorProfileManager->profiles) {
            if (profile.isCurrent) return profile.id;
        }
        return "";
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
};

TEST_F(DisplayLabExperimentTest, TargetsOnlyADisplayIdentifiedWithCertaintyThatHasADeviceUUID) {
    start();
    // The generation is 0 because no system display event has reached this store. The UUID comes
    // from the synced profile state and the identity from the display itself.
    EXPECT_EQ(store->displayLab().privateDisplayLabColorProfileTarget(experimentMonitorID),
              (ExperimentTarget{experimentMonitorID, DisplayIdentity::of(ddcTestMonitor(experimentMonitorID)).rawValue,
                                "UUID-A", 0}));
    EXPECT_FALSE(store->displayLab().privateDisplayLabColorProfileTarget(99).has_value());

    // The state is edited directly to take away one condition at a time: first the UUID within the
    // entry, then the whole entry. The display stays published, so the missing target can only
    // come from the profile state.
    auto& states = DisplayStoreTestAccess::state(*store).colorProfileStates;
    auto withoutUUID = states.value();
    withoutUUID[experimentMonitorID].displayUUID.reset();
    states = withoutUUID;
    EXPECT_FALSE(store->displayLab().privateDisplayLabColorProfileTarget(experimentMonitorID).has_value());
    states = std::map<DisplayID, DisplayColorProfileState>{};
    EXPECT_FALSE(store->displayLab().privateDisplayLabColorProfileTarget(experimentMonitorID).has_value());

    // Two monitors with one identity: neither can be told apart for certain.
    start({ddcTestMonitor(experimentMonitorID), ddcTestMonitor(experimentMonitorID + 1)});
    EXPECT_FALSE(store->displayLab().privateDisplayLabColorProfileTarget(experimentMonitorID).has_value());
    EXPECT_FALSE(store->displayLab().privateDisplayLabColorProfileTarget(experimentMonitorID + 1).has_value());
}

TEST_F(DisplayLabExperimentTest, StartRecordsTheExperimentAndRestorePutsThePreviousProfileBack) {
    start();
    auto& observations = DisplayStoreTestAccess::state(*store).colorPathLabObservations;
    // An empty observation is enough, since the test looks at whether the entry goes and not at
    // what it holds. It has to go with the request itself, which is why the check comes before
    // settle().
    observations = std::map<DisplayID, ColorPathLabObservation>{{experimentMonitorID, {}}};

    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    EXPECT_TRUE(store->state().colorPathLabObservations.value().empty()) << "a profile request drops it";
    settle();

    ASSERT_TRUE(session().has_value());
    EXPECT_EQ(session()->previousProfile.id, "1");
    EXPECT_EQ(session()->target, target());
    // The record is tied to the identity and the display number together, so the same monitor
    // under another number does not match it.
    EXPECT_EQ(
        session()->displayInstanceKey,
        displayInstanceKey(DisplayIdentity::of(ddcTestMonitor(experimentMonitorID)).rawValue, experimentMonitorID));
    // The manager shows that the change was made, and the store's own profile state shows that it
    // was read again afterwards. Either could be right without the other.
    EXPECT_EQ(currentProfileID(), session()->experimentProfile.id);
    EXPECT_EQ(store->colorProfiles().colorProfileState(experimentMonitorID)->currentProfile()->id,
              session()->experimentProfile.id);
    EXPECT_TRUE(store->displayLab().hasActivePrivateDisplayLabColorProfileExperiment(experimentMonitorID));
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::warning, experimentRunningText));
    EXPECT_EQ(status(), experimentRunningText);

    store->displayLab().restorePrivateDisplayLabColorProfileExperiment(target());
    settle();
    EXPECT_EQ(currentProfileID(), "1");
    EXPECT_FALSE(session().has_value());
    EXPECT_FALSE(store->displayLab().hasActivePrivateDisplayLabColorProfileExperiment(experimentMonitorID));
    EXPECT_EQ(store->colorProfiles().colorProfileState(experimentMonitorID)->currentProfile()->id, "1");
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::success, "실험 전 색상 프로파일로 복원했습니다"));
    // A finished restore must clear the busy mark, because a request made while the display is
    // busy is ignored.
    EXPECT_FALSE(store->state().colorPathLabBusyDisplayIDs.value().contains(experimentMonitorID));
}

TEST_F(DisplayLabExperimentTest, StartingTwiceKeepsTheProfileFromBeforeTheFirstStart) {
    start();
    // A profile other than the factory one is current before the first start, so a restore that
    // merely returned to the factory profile would fail here.
    colorProfileManager->makeCurrent(experimentP3Profile());
    store->colorProfiles().syncColorProfileState(experimentMonitorID);
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    settle();
    // At this point the experiment's own profile is current. If the second start recorded that as
    // the previous one, the restore would put the experiment back instead of id "2".
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    settle();

    ASSERT_TRUE(session().has_value());
    EXPECT_EQ(session()->previousProfile.id, "2");
    store->displayLab().restorePrivateDisplayLabColorProfileExperiment(target());
    settle();
    EXPECT_EQ(currentProfileID(), "2");
}

TEST_F(DisplayLabExperimentTest, RestoreOutcomesDecideWhetherTheRecordStays) {
    struct RestoreCase {
        std::string name;
        // Runs after the experiment has settled, so it affects the restore and not the start.
        std::function<void(FakeColorProfileManager&)> beforeRestore;
        ExperimentLabStatus::Kind kind;
        std::string text;
        bool recordStays;
        // Empty means that the experiment's profile is still current. Its id is not known until
        // the case runs, so the table cannot name it.
        std::string currentAfterwards;
    };
    // The record is dropped when the user has picked another profile, since there is nothing left
    // to undo. It stays after an unconfirmed or refused change, so that the restore can be tried
    // again.
    const std::vector<RestoreCase> cases = {
        {"userPickedAnotherProfile",
         [](FakeColorProfileManager& manager) { manager.makeCurrent(experimentP3Profile()); },
         ExperimentLabStatus::Kind::information, "현재 프로파일이 실험 후 바뀌어 사용자의 선택을 덮어쓰지 않았습니다",
         false, "2"},
        {"changeNotConfirmed", [](FakeColorProfileManager& manager) { manager.appliesChanges = false; },
         ExperimentLabStatus::Kind::failure, "실험 전 프로파일 복원을 요청했지만 현재 프로파일로 확인하지 못했습니다",
         true, ""},
        {"changeRefused",
         [](FakeColorProfileManager& manager) {
             // The manager refuses the change with this error, and the error's own description is
             // expected as the text.
             manager.changeError = ColorProfileChangeError{ColorProfileExperimentError::targetConnectionChanged};
         },
         ExperimentLabStatus::Kind::failure, errorDescription(ColorProfileExperimentError::targetConnectionChanged),
         true, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets a new manager: the appliesChanges and changeError settings of the
        // previous case would otherwise already disturb the start of the next experiment.
        colorProfileManager = std::make_shared<FakeColorProfileManager>();
        start();
        store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
        settle();
        // Kept before the restore, because a restore may drop the record that holds this id.
        const auto experimentID = session()->experimentProfile.id;
        testCase.beforeRestore(*colorProfileManager);

        store->displayLab().restorePrivateDisplayLabColorProfileExperiment(target());
        settle();
        EXPECT_EQ(labLine(), profileLine(testCase.kind, testCase.text));
        EXPECT_EQ(status(), testCase.text);
        EXPECT_EQ(session().has_value(), testCase.recordStays);
        EXPECT_EQ(store->displayLab().hasActivePrivateDisplayLabColorProfileExperiment(experimentMonitorID),
                  testCase.recordStays);
        // For "userPickedAnotherProfile" this expects "2". For the two failures the field is
        // empty, so the experiment's id is expected: the restore changed nothing.
        EXPECT_EQ(currentProfileID(), testCase.currentAfterwards.empty() ? experimentID : testCase.currentAfterwards);
    }
}

TEST_F(DisplayLabExperimentTest, AnUnconfirmedStartIsRecordedSoThatARestoreCanFollow) {
    start();
    // Set after start(), so that making the factory profile current still works. From here on the
    // manager accepts a change without making the profile current.
    colorProfileManager->appliesChanges = false;
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    settle();
    const std::string text =
        "실험용 색상 프로파일을 요청했지만 현재 프로파일로 확인하지 못했습니다 · 복원을 먼저 시도하세요";
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::failure, text));
    // The request was accepted, so the profile may have been touched. Without a record the user
    // could not follow the text's advice to restore.
    EXPECT_TRUE(session().has_value());
}

TEST_F(DisplayLabExperimentTest, AFailedStartRecordsNothing) {
    start();
    // An error, unlike an unconfirmed change, means the request was turned down, so there is no
    // experiment to record or to undo.
    colorProfileManager->changeError = ColorProfileChangeError{ColorProfileExperimentError::targetConnectionChanged};
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    settle();
    const auto text = errorDescription(ColorProfileExperimentError::targetConnectionChanged);
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::failure, text));
    EXPECT_EQ(status(), text);
    EXPECT_FALSE(session().has_value());
}

TEST_F(DisplayLabExperimentTest, StartRefusesAStaleOrUncertainTargetAndIsSilentWhileBusy) {
    // Installed before start(), because the store gets its executor there. Holding the work keeps
    // the first request busy while the second is made.
    backgroundExecutor = std::make_shared<FakeExecutor>(FakeExecutor::Mode::holds);
    start();
    auto stale = target();
    // Identity and UUID still match. Moving the generation from 0 to 1 is alone enough to have the
    // target refused.
    stale.connectionGeneration += 1;
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(stale);
    const std::string changed = "확인하는 동안 화면 연결이 바뀌어 색상 프로파일 실험을 실행하지 않았습니다";
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::failure, changed));
    EXPECT_EQ(status(), changed);

    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    // A marker text: if it is still there after the second request, that request said nothing.
    store->assignStatusMessage("그대로");
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    EXPECT_EQ(status(), "그대로");
    settle();
    EXPECT_EQ(colorProfileManager->changes().size(), 1U) << "the second start did nothing";

    // An explicit target for one of two look-alike monitors.
    start({ddcTestMonitor(experimentMonitorID), ddcTestMonitor(experimentMonitorID + 1)});
    // Built by hand, because target() finds no value for look-alike monitors. The lab must
    // therefore check for them itself and not rely on how the target was obtained.
    const ExperimentTarget lookAlike{experimentMonitorID,
                                     DisplayIdentity::of(ddcTestMonitor(experimentMonitorID)).rawValue, "UUID-A", 0};
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(lookAlike);
    const std::string uncertain =
        "동일하게 보이는 모니터가 여러 대라 색상 프로파일 실험 대상을 확실히 고를 수 없습니다";
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::failure, uncertain));
}

TEST_F(DisplayLabExperimentTest, RestoreRefusesAStaleTargetOrOneWithoutItsRecord) {
    start();
    store->displayLab().restorePrivateDisplayLabColorProfileExperiment(target());
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::failure, noRecordText));

    // Kept for the end of the test, where its generation has become outdated.
    const auto startedWith = target();
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(startedWith);
    settle();
    // Identity and generation are still right, so the refusal comes from comparing the target with
    // the record and has the "no record" text, not the one about a changed connection.
    auto otherUUID = startedWith;
    otherUUID.displayUUID = "UUID-B";
    store->displayLab().restorePrivateDisplayLabColorProfileExperiment(otherUUID);
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::failure, noRecordText));
    // A refused restore leaves the record alone, so the right target could still be restored.
    ASSERT_TRUE(session().has_value());
    const auto experimentID = session()->experimentProfile.id;

    // A display event forgets the record and moves the generation: the old target is stale.
    systemDisplayEventHandler(DisplaySystemEvent::screenParametersChanged);
    // The handler is called directly, and its effect is checked without settle(): the record goes
    // and the warning appears during the event itself.
    EXPECT_FALSE(store->displayLab().hasActivePrivateDisplayLabColorProfileExperiment(experimentMonitorID));
    EXPECT_EQ(labLine(),
              profileLine(ExperimentLabStatus::Kind::warning,
                          "화면 연결이 바뀌어 실험 전 프로파일은 색상 프로파일 영역에서 직접 복원해야 합니다"));
    // The record is gone as well, yet the text speaks of the changed connection: the generation is
    // checked before the record.
    store->displayLab().restorePrivateDisplayLabColorProfileExperiment(startedWith);
    const std::string changed = "확인하는 동안 화면 연결이 바뀌어 색상 프로파일 실험 복원을 실행하지 않았습니다";
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::failure, changed));
    EXPECT_EQ(status(), changed);
    EXPECT_EQ(currentProfileID(), experimentID) << "only the user puts the profile back now";
    EXPECT_EQ(colorProfileManager->changes().size(), 1U) << "no restore was attempted";
}

TEST_F(DisplayLabExperimentTest, AnExperimentCancelledByADisplayEventChangesNothingAndIsDropped) {
    backgroundExecutor = std::make_shared<FakeExecutor>(FakeExecutor::Mode::holds);
    start();
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    systemDisplayEventHandler(DisplaySystemEvent::screenParametersChanged);
    // Replaces whatever the event wrote, so a late result that still reported something would be
    // noticed.
    store->assignStatusMessage("그대로");

    // The held work runs now, after the event cancelled its token.
    settle();
    EXPECT_TRUE(colorProfileManager->changes().empty()) << "the cancelled token refused the change";
    EXPECT_FALSE(session().has_value());
    EXPECT_FALSE(labLine().has_value());
    EXPECT_EQ(status(), "그대로");
}

TEST_F(DisplayLabExperimentTest, AResultForADisplayWhoseConnectionChangedIsNotRecorded) {
    backgroundExecutor = std::make_shared<FakeExecutor>(FakeExecutor::Mode::holds);
    start();
    store->displayLab().applyPrivateDisplayLabColorProfileExperiment(target());
    // Another identity under the same number, without a system event. Nothing is cancelled, so the
    // work runs, and the change is noticed when the result arrives.
    DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(experimentMonitorID, 901)});

    settle();
    // The result belongs to a monitor that is no longer there. The line is a warning that asks the
    // user to look at the profile, because the change may have been made.
    EXPECT_FALSE(session().has_value());
    const std::string text = "실험 중 화면 연결이 바뀌었습니다. 색상 프로파일 영역에서 현재 프로파일을 확인하세요";
    EXPECT_EQ(labLine(), profileLine(ExperimentLabStatus::Kind::warning, text));
    EXPECT_EQ(status(), text);
}

} // namespace
} // namespace ulvo::test
