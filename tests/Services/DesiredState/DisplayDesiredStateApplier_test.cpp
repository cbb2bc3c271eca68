/*
 * Runs the applier over in-memory collaborators and checks what one apply leaves behind in gamma
 * tables, saved preferences, rollback record, recovery journal and the returned result. Plans are
 * built by hand from change and planOf, then handed to apply; faults are switched on in the fakes
 * beforehand. The fakes share one event log, which lets a test check the order of steps as well as
 * their outcome. Values are saved under a change's storage key but recorded for rollback under its
 * identity, and Office has two different strings there so that a mix-up shows.
 */
#include "Services/DesiredState/DisplayDesiredStateApplier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Services/DesiredState/DesiredStateFakes.h"
#include "Foundation/ManualClock.h"

namespace ulvo {
namespace {

using JournalStatus = RecoveryJournalStatus;
using PlanStatus = DisplayDesiredStatePlan::Status;
using test::EventLog;

const std::string studioIdentity = "vendor-4268-model-41200-serial-11-external";
const std::string officeIdentity = "vendor-7789-model-23305-serial-missing-name-Office-external";
// Longer than officeIdentity on purpose: a lookup that used the identity in place of the key would
// find nothing for Office.
const std::string officeKey = "vendor-7789-model-23305-serial-missing-name-Office-external#local-bounds-0x0x1920x1080"
                              "#secondary-external#manual-color-adjustment";

// Differs from the neutral adjustment in warmth alone, so comparing two of these compares one
// number.
ColorAdjustment warm(double warmth) {
    ColorAdjustment adjustment;
    adjustment.warmth = warmth;
    return adjustment;
}

DisplayDesiredStateChange change(DisplayID id, std::string name, std::string identity, std::string key,
                                 ColorAdjustment current, ColorAdjustment desired,
                                 PlanStatus status = PlanStatus::planned) {
    // isSafeSoftwareOnly keeps its default, and the tests that expect these changes to be applied
    // rely on that default being true. A test that wants an unsafe change clears it on a copy.
    DisplayDesiredStateChange change;
    change.status = status;
    change.displayID = id;
    change.displayName = std::move(name);
    change.identityRawValue = std::move(identity);
    change.adjustmentStorageKey = std::move(key);
    change.selector = "displayID:" + std::to_string(id);
    change.current = current;
    change.desired = desired;
    // Fixed, whatever the two adjustments hold. The brightness cases below edit only `desired`, so
    // their changedFields still says warmth.
    change.changedFields = {"warmth"};
    return change;
}

DisplayDesiredStatePlan planOf(std::vector<DisplayDesiredStateChange> changes) {
    DisplayDesiredStatePlan plan;
    plan.changes = std::move(changes);
    return plan;
}

// Keeps the entry's order, so comparing the result with a list also checks the order of the
// targets.
std::vector<std::string> targetIdentities(const RecoveryJournalEntry& entry) {
    std::vector<std::string> identities;
    for (const auto& target : entry.targets) {
        identities.push_back(target.displayIdentityRawValue);
    }
    return identities;
}

// Identities alone are enough where a test asks which displays were written; the full changes are
// compared in the first apply test.
std::vector<std::string> appliedIdentities(const DisplayDesiredStateCommandResult& result) {
    std::vector<std::string> identities;
    for (const auto& change : result.applied) {
        identities.push_back(change.identityRawValue);
    }
    return identities;
}

// The applier over in-memory collaborators. Studio has saved values; Office has none and lives
// under a manual key.
struct ApplierWorld : test::desired_state::ApplierCollaborators {

    // Studio's storage key is its identity, and its current warmth of 0.1 matches the value saved
    // in the constructor. Office starts from neutral because nothing is saved under its key.
    DisplayDesiredStateChange studio = change(2, "Studio", studioIdentity, studioIdentity, warm(0.1), warm(0.5));
    DisplayDesiredStateChange office = change(3, "Office", officeIdentity, officeKey, ColorAdjustment{}, warm(-0.3));

    ApplierWorld() {
        preferences->stored.displayAdjustments[studioIdentity] = warm(0.1);
        // Belongs to no display in the plans, so its survival shows that a save merges into the
        // stored adjustments rather than replacing them.
        preferences->stored.displayAdjustments["someone-else"] = warm(0.9);
    }

    // A record of an earlier apply, stored before this test's call.
    DisplayDesiredStateRollbackRecord earlierRecord() const {
        DisplayDesiredStateRollbackRecord record;
        record.id = UUID::random();
        // An hour before the clock's present time, so this record cannot be taken for one made by
        // the call under test. The date goes through storableDate because the applier's own
        // records are expected in that form too.
        record.createdAt = DisplayDesiredStateRollbackRecord::storableDate(clock->now() - std::chrono::hours(1));
        record.previousAdjustmentsByDisplayIdentity["earlier"] = ColorAdjustment{};
        record.appliedAdjustmentsByDisplayIdentity["earlier"] = warm(0.2);
        record.displayNamesByIdentity["earlier"] = "Earlier";
        record.displayIDsByIdentity["earlier"] = 7;
        // The map of keys is optional in a record, so it is set as a whole here; writing to an
        // entry needs the optional to hold a map first.
        record.adjustmentStorageKeysByIdentity = std::map<std::string, std::string>{{"earlier", "earlier"}};
        return record;
    }

    // Relies on loggingGamma starting its entries with "gamma."; a new prefix there would make
    // this false for every run and the checks built on it empty.
    bool wroteAnyDisplay() const {
        return std::any_of(log->begin(), log->end(), [](const auto& event) { return event.starts_with("gamma."); });
    }

    // The expected tables come from the same controller that the applier uses, so this proves
    // which adjustment reached the display, not that the table arithmetic is right. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void expectTablesOf(DisplayID display, const ColorAdjustment& adjustment) const {
        const auto expected = controller->makeTransferTables(adjustment);
        ASSERT_TRUE(gamma->loaded().contains(display)) << display;
        const auto loaded = gamma->loaded().at(display);
        EXPECT_EQ(loaded.red, expected.red);
        EXPECT_EQ(loaded.green, expected.green);
        EXPECT_EQ(loaded.blue, expected.blue);
    }

    // Studio and Office as attached displays whose identities are the plan's.
    static std::vector<DisplaySnapshot> attachedDisplays() {
        // The ids and numbers have to agree with the changes and identity strings above. Office is
        // given no serial number, which matches the "serial-missing" part of its identity and the
        // name that follows it.
        DisplaySnapshot studioDisplay;
        studioDisplay.id = 2;
        studioDisplay.name = "Studio";
        studioDisplay.vendorNumber = 4268;
        studioDisplay.modelNumber = 41200;
        studioDisplay.serialNumber = 11;
        DisplaySnapshot officeDisplay;
        officeDisplay.id = 3;
        officeDisplay.name = "Office";
        officeDisplay.vendorNumber = 7789;
        officeDisplay.modelNumber = 23305;
        return {studioDisplay, officeDisplay};
    }

    const RecoveryJournalEntry& onlyJournalEntry() const {
        // EXPECT rather than ASSERT, because GoogleTest's fatal checks can only be used in
        // functions that return void.
        EXPECT_EQ(journal->stored.entries.size(), 1u);
        return journal->stored.entries.front();
    }
};

// Inheriting the world gives each test fresh collaborators under plain names such as
// `preferences`. The tests that loop over cases build their own ApplierWorld per round, so that no
// round sees the leftovers of another.
class ApplierTest : public ::testing::Test, public ApplierWorld {};

TEST_F(ApplierTest, WritesEveryPlannedDisplayAfterAVerifiedCaptureAndSavesTheValues) {
    // Placed between the two planned changes, so that skipping it must not end the loop over the
    // plan or disturb the order of the results.
    const auto unchanged =
        change(1, "Panel", "panel", "panel", ColorAdjustment{}, ColorAdjustment{}, PlanStatus::unchanged);
    const auto plan = planOf({studio, unchanged, office});
    const auto result = applier.apply(plan, {});

    EXPECT_EQ(result.action, "apply");
    EXPECT_EQ(result.plan, plan);
    EXPECT_EQ(result.applied, (std::vector{studio, office}));
    EXPECT_EQ(result.blocked, std::vector<std::string>{});
    EXPECT_TRUE(result.rolledBack.empty());

    expectTablesOf(2, warm(0.5));
    expectTablesOf(3, warm(-0.3));
    EXPECT_FALSE(gamma->loaded().contains(1)) << "an unchanged display is never written";

    // Each value lands under the change's storage key. For Office that is officeKey, and the check
    // on officeIdentity further down makes sure no second copy was saved under the identity.
    EXPECT_EQ(preferences->stored.displayAdjustments.at(studioIdentity), warm(0.5));
    EXPECT_EQ(preferences->stored.displayAdjustments.at(officeKey), warm(-0.3));
    EXPECT_EQ(preferences->stored.displayAdjustments.at("someone-else"), warm(0.9));
    EXPECT_FALSE(preferences->stored.displayAdjustments.contains(officeIdentity));

    ASSERT_TRUE(rollbackStore->stored.has_value());
    const auto& record = *rollbackStore->stored;
    EXPECT_EQ(record.createdAt, DisplayDesiredStateRollbackRecord::storableDate(clock->now()));
    // The record is keyed by identity in every map, even for Office. Its previous value is
    // neutral, since no adjustment was saved under its key, and a rollback therefore has a value
    // to go back to.
    EXPECT_EQ(
        record.previousAdjustmentsByDisplayIdentity,
        (std::map<std::string, ColorAdjustment>{{studioIdentity, warm(0.1)}, {officeIdentity, ColorAdjustment{}}}));
    EXPECT_EQ(record.appliedAdjustmentsByDisplayIdentity,
              (std::map<std::string, ColorAdjustment>{{studioIdentity, warm(0.5)}, {officeIdentity, warm(-0.3)}}));
    EXPECT_EQ(record.displayNamesByIdentity,
              (std::map<std::string, std::string>{{studioIdentity, "Studio"}, {officeIdentity, "Office"}}));
    EXPECT_EQ(record.displayIDsByIdentity,
              (std::map<std::string, DisplayID>{{studioIdentity, 2}, {officeIdentity, 3}}));
    EXPECT_EQ(record.adjustmentStorageKeysByIdentity,
              (std::map<std::string, std::string>{{studioIdentity, studioIdentity}, {officeIdentity, officeKey}}));

    // The plan holds three changes, but the detail counts 2 and the targets list two: the
    // unchanged panel is left out of the journal as well.
    const auto& entry = onlyJournalEntry();
    EXPECT_EQ(entry.status, JournalStatus::applied);
    EXPECT_EQ(entry.actionTitle, "display-config apply");
    EXPECT_EQ(entry.summary, "Applied display.toml software desired state");
    EXPECT_EQ(entry.detail, "Applied 2 safe software display change(s).");
    EXPECT_EQ(entry.createdAt, clock->now());
    ASSERT_EQ(entry.targets.size(), 2u);
    EXPECT_EQ(entry.targets[0].displayID, 2u);
    EXPECT_EQ(entry.targets[0].displayName, "Studio");
    EXPECT_EQ(targetIdentities(entry), (std::vector{studioIdentity, officeIdentity}));

    // The order that makes the apply fail closed and keeps other applies out: the capture is kept
    // as the record of an apply in progress and becomes the one to roll back once the displays and
    // the preferences are written.
    EXPECT_EQ(*log, (std::vector<std::string>{"lock.acquire", "preferences.load", "pending.save", "gamma.write 2",
                                              "gamma.write 3", "preferences.mutate", "rollback.save", "rollback.load",
                                              "pending.clear", "lock.release"}));
    // A pending record marks an apply in progress, so a finished one must leave none behind.
    EXPECT_FALSE(rollbackStore->pending.has_value());
    EXPECT_FALSE(*everWroteWithoutLock);
}

TEST_F(ApplierTest, CallsThatEndBeforeAnyDisplayIsWrittenLeaveTheRecordAndThePreferencesAlone) {
    // One row per way an apply can end before the first table load. `arrange` sets a fault in the
    // fakes and is null where the plan alone decides; `targets` and `blocked` are compared in
    // order.
    struct Case {
        std::string name;
        DisplayDesiredStatePlan plan;
        std::function<void(ApplierWorld&)> arrange;
        JournalStatus status;
        std::string summary;
        std::string detail;
        std::vector<std::string> targets;
        std::vector<std::string> blocked;
    };
    // The fixture's changes are copied and then altered one field at a time, so that each row
    // fails for a single reason.
    auto unsafeChange = studio;
    unsafeChange.isSafeSoftwareOnly = false;
    // Both changes are valid by themselves, which leaves the plan's own reasons as the only cause
    // for the block. The journal detail joins them with a line break.
    auto withReasons = planOf({studio, office});
    withReasons.blockedReasons = {"first reason", "second reason"};
    auto tooDim = office;
    // 0.09 and 1.51 lie just outside 0.1...1.5. Their row also holds the normal Office change
    // between them, and expects two messages in plan order: Studio for 1.51, then Office for 0.09.
    tooDim.desired.softwareBrightness = 0.09;
    auto tooBright = studio;
    tooBright.desired.softwareBrightness = 1.51;
    auto notANumber = studio;
    // Every ordered comparison with NaN is false, so a check that only asks "below 0.1 or above
    // 1.5" would let it pass. The range check has to ask whether the value lies inside.
    notANumber.desired.softwareBrightness = std::numeric_limits<double>::quiet_NaN();
    auto drifted = studio;
    // Only the planned status leads to a write. Drift and unchanged both end as skipped, with no
    // blocked reasons, rather than as an error.
    drifted.status = PlanStatus::drift;
    auto unchangedStudio = studio;
    unchangedStudio.status = PlanStatus::unchanged;

    const std::string blockedSummary = "Blocked display.toml apply";
    const std::vector<std::string> both{studioIdentity, officeIdentity};
    const std::vector<Case> cases{
        {"blocked reasons",
         withReasons,
         nullptr,
         JournalStatus::blocked,
         blockedSummary,
         "first reason\nsecond reason",
         both,
         {"first reason", "second reason"}},
        {"an unsafe change",
         planOf({unsafeChange, office}),
         nullptr,
         JournalStatus::blocked,
         blockedSummary,
         "",
         both,
         {"Plan contains unsupported or unsafe actions."}},
        {"nothing planned",
         planOf({unchangedStudio}),
         nullptr,
         JournalStatus::skipped,
         "No display.toml changes",
         "Desired state already matches saved software values.",
         {studioIdentity},
         {}},
        {"a drift plan is never applied",
         planOf({drifted}),
         nullptr,
         JournalStatus::skipped,
         "No display.toml changes",
         "Desired state already matches saved software values.",
         {studioIdentity},
         {}},
        {"brightness out of range",
         planOf({tooBright, office, tooDim}),
         nullptr,
         JournalStatus::blocked,
         blockedSummary,
         "Studio: softwareBrightness must remain within the safe range 0.1...1.5.\n"
         "Office: softwareBrightness must remain within the safe range 0.1...1.5.",
         {studioIdentity, officeIdentity},
         {"Studio: softwareBrightness must remain within the safe range 0.1...1.5.",
          "Office: softwareBrightness must remain within the safe range 0.1...1.5."}},
        {"brightness not a number",
         planOf({notANumber}),
         nullptr,
         JournalStatus::blocked,
         blockedSummary,
         "Studio: softwareBrightness must remain within the safe range 0.1...1.5.",
         {studioIdentity},
         {"Studio: softwareBrightness must remain within the safe range 0.1...1.5."}},
        {"the apply lock cannot be had",
         planOf({studio, office}),
         [](ApplierWorld& t) { t.rollbackStore->refuseLock = true; },
         JournalStatus::blocked,
         blockedSummary,
         "Unable to acquire the display-config lock; apply failed closed before display writes. The lock file is "
         "held by another process.",
         both,
         {"Unable to acquire the display-config lock; apply failed closed before display writes. The lock file is "
          "held by another process."}},
        {"the record cannot be stored, for a cause the store names",
         planOf({studio, office}),
         [](ApplierWorld& t) {
             // The store's own cause follows the applier's fixed sentence after a space. The next
             // row has a record that was stored but altered, so there is no cause to name and the
             // sentence stands alone.
             t.rollbackStore->refuseWrites = true;
             t.rollbackStore->saveRefusal = "cannot write /d/com.pelloran.ulvo.json: the disk mounted at /d is full.";
         },
         JournalStatus::blocked,
         blockedSummary,
         "Rollback capture unavailable; apply failed closed before display writes. cannot write "
         "/d/com.pelloran.ulvo.json: the disk mounted at /d is full.",
         both,
         {"Rollback capture unavailable; apply failed closed before display writes. cannot write "
          "/d/com.pelloran.ulvo.json: the disk mounted at /d is full."}},
        {"the record does not read back equal",
         planOf({studio, office}),
         [](ApplierWorld& t) { t.rollbackStore->mangle = [](auto& record) { record.displayNamesByIdentity.clear(); }; },
         JournalStatus::blocked,
         blockedSummary,
         "Rollback capture unavailable; apply failed closed before display writes.",
         both,
         {"Rollback capture unavailable; apply failed closed before display writes."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplierWorld t;
        // An earlier record is in place in each round, because an empty store could not show
        // whether a failed apply had overwritten or removed it.
        const auto earlier = t.earlierRecord();
        t.rollbackStore->stored = earlier;
        const auto preferencesBefore = t.preferences->stored;
        // Runs after the record and the copy of the preferences are in place, so the fault affects
        // only the apply itself. An empty std::function tests as false and is skipped.
        if (c.arrange) {
            c.arrange(t);
        }

        const auto result = t.applier.apply(c.plan, {});

        ASSERT_TRUE(result.plan.has_value());
        EXPECT_EQ(result.plan->changes.size(), c.plan.changes.size());
        if (c.name != "brightness not a number") { // NaN never equals itself
            EXPECT_EQ(result.plan, c.plan);
        }
        EXPECT_TRUE(result.applied.empty());
        EXPECT_EQ(result.blocked, c.blocked);
        EXPECT_FALSE(t.wroteAnyDisplay());
        // Counting the saves catches one that wrote the same values back, which the comparison on
        // the next line would miss.
        EXPECT_EQ(t.preferences->mutationCount, 0);
        EXPECT_EQ(t.preferences->stored, preferencesBefore);
        EXPECT_EQ(t.rollbackStore->stored, earlier) << "the earlier apply stays the one to roll back";
        EXPECT_FALSE(t.rollbackStore->pending.has_value());
        const auto& entry = t.onlyJournalEntry();
        EXPECT_EQ(entry.status, c.status);
        EXPECT_EQ(entry.summary, c.summary);
        EXPECT_EQ(entry.detail, c.detail);
        EXPECT_EQ(targetIdentities(entry), c.targets);
        // Checked in every row: a lock kept after an early return would shut out the applies that
        // follow.
        EXPECT_FALSE(t.rollbackStore->lockHeld);
    }
}

// Partner of the rows with 0.09 and 1.51: together they pin the limits at 0.1 and 1.5, with both
// ends allowed.
TEST_F(ApplierTest, TheSafeBrightnessRangeIncludesBothEnds) {
    auto dimmest = studio;
    dimmest.desired.softwareBrightness = 0.1;
    auto brightest = office;
    brightest.desired.softwareBrightness = 1.5;
    const auto result = applier.apply(planOf({dimmest, brightest}), {});
    EXPECT_TRUE(result.blocked.empty());
    EXPECT_EQ(result.applied.size(), 2u);
}

TEST_F(ApplierTest, ADisplayThatFailsDoesNotStopTheOthersAndTheRecordKeepsOnlyTheWrittenOnes) {
    rollbackStore->stored = earlierRecord();
    // Maps a display id to the error code its table load fails with. Studio is first in the plan,
    // so Office is written only if the loop goes on after the failure, and 1001 must turn up in
    // Studio's message.
    gamma->failingDisplays[2] = 1001;
    const auto result = applier.apply(planOf({studio, office}), {});

    const std::string failure = "Studio: 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)";
    EXPECT_EQ(result.blocked, std::vector<std::string>{failure});
    EXPECT_EQ(appliedIdentities(result), std::vector<std::string>{officeIdentity});
    expectTablesOf(3, warm(-0.3));
    EXPECT_EQ(preferences->stored.displayAdjustments.at(studioIdentity), warm(0.1)) << "not written, not saved";
    EXPECT_EQ(preferences->stored.displayAdjustments.at(officeKey), warm(-0.3));

    // One written display is enough for the new record to replace the earlier one. It is cut down
    // to Office, since rolling back Studio would undo something that never happened.
    ASSERT_TRUE(rollbackStore->stored.has_value());
    const auto& record = *rollbackStore->stored;
    EXPECT_EQ(record.createdAt, DisplayDesiredStateRollbackRecord::storableDate(clock->now()));
    EXPECT_EQ(record.previousAdjustmentsByDisplayIdentity,
              (std::map<std::string, ColorAdjustment>{{officeIdentity, ColorAdjustment{}}}));
    EXPECT_EQ(record.displayNamesByIdentity, (std::map<std::string, std::string>{{officeIdentity, "Office"}}));
    EXPECT_EQ(record.displayIDsByIdentity, (std::map<std::string, DisplayID>{{officeIdentity, 3}}));
    EXPECT_EQ(record.adjustmentStorageKeysByIdentity,
              (std::map<std::string, std::string>{{officeIdentity, officeKey}}));

    const auto& entry = onlyJournalEntry();
    // Partial because at least one display was written. With none written the summary is the same
    // but the status is blocked, as the next test shows.
    EXPECT_EQ(entry.status, JournalStatus::partial);
    EXPECT_EQ(entry.summary, "display.toml apply incomplete");
    EXPECT_EQ(entry.detail, failure);
    EXPECT_EQ(targetIdentities(entry), std::vector<std::string>{officeIdentity});
}

TEST_F(ApplierTest, WhenEveryDisplayFailsThePreviousRecordComesBack) {
    // The round without an earlier record checks that the store ends up empty again, rather than
    // keeping a capture for displays that were never changed.
    for (const bool hadEarlierRecord : {true, false}) {
        SCOPED_TRACE(hadEarlierRecord);
        ApplierWorld t;
        std::optional<DisplayDesiredStateRollbackRecord> earlier;
        if (hadEarlierRecord) {
            earlier = t.earlierRecord();
        }
        t.rollbackStore->stored = earlier;
        // Both planned displays fail, with different codes, so there is one message for each and
        // nothing is left to save in the preferences.
        t.gamma->failingDisplays = {{2, 1001}, {3, 1004}};
        const auto result = t.applier.apply(planOf({t.studio, t.office}), {});

        EXPECT_TRUE(result.applied.empty());
        EXPECT_EQ(result.blocked.size(), 2u);
        EXPECT_EQ(t.rollbackStore->stored, earlier);
        EXPECT_EQ(t.preferences->mutationCount, 0);
        const auto& entry = t.onlyJournalEntry();
        EXPECT_EQ(entry.status, JournalStatus::blocked);
        EXPECT_EQ(entry.summary, "display.toml apply incomplete");
        // No targets, although two displays were tried: after display writes have begun, the
        // journal names just those that were written.
        EXPECT_TRUE(entry.targets.empty());
    }
}

TEST_F(ApplierTest, RecordUpkeepThatDoesNotTakeIsReported) {
    // The capture is stored; every later save is refused.
    rollbackStore->savesBeforeRefusing = 1;
    // Studio's failure means that the record must differ from the capture, as it may name Office
    // only. Storing it takes a second save, and that is the one refused.
    gamma->failingDisplays[2] = 1001;
    auto result = applier.apply(planOf({studio, office}), {});
    // Taken from the end of the list because Studio's own failure is reported before it.
    EXPECT_EQ(result.blocked.back(),
              "Unable to preserve rollback data for successfully applied displays. The settings suite cannot be "
              "written.");

    // The detail joins the blocked messages with line breaks, so the text after the last break is
    // the last message. This shows that the journal carries the upkeep failure too.
    EXPECT_EQ(onlyJournalEntry().detail.substr(onlyJournalEntry().detail.rfind('\n') + 1), result.blocked.back());
}

// The save of the preferences comes after the table loads, so when it fails the screens already
// show the new values and have to be set back.
TEST_F(ApplierTest, WhenThePreferencesCannotBeSavedTheWrittenDisplaysShowTheirSavedValuesAgain) {
    const auto earlier = earlierRecord();
    rollbackStore->stored = earlier;
    preferences->refuseMutations = true;
    // Unlike the other applies here, this one is given the attached displays, whose identities
    // match the plan's.
    const auto result = applier.apply(planOf({studio, office}), attachedDisplays());

    EXPECT_TRUE(result.applied.empty()) << "nothing the apply wrote stays";
    EXPECT_EQ(result.blocked,
              (std::vector<std::string>{"Unable to save the preferences; applied display values were not persisted.",
                                        "These displays show their saved values again: Studio and Office."}));
    // Studio goes from 0.5 back to its saved 0.1, and Office from -0.3 to neutral because it has
    // no saved value. The tables are those of the last load, so a missing restore would show 0.5
    // and -0.3.
    expectTablesOf(2, warm(0.1));
    expectTablesOf(3, ColorAdjustment{});
    EXPECT_EQ(rollbackStore->stored, earlier) << "the last completed apply can still be rolled back";
    EXPECT_FALSE(rollbackStore->pending.has_value());
    const auto& entry = onlyJournalEntry();
    EXPECT_EQ(entry.status, JournalStatus::blocked);
    EXPECT_TRUE(entry.targets.empty());
}

TEST_F(ApplierTest, WithSoftwareColourOffTheScreensShowNeutralWhileTheChosenValuesAreSaved) {
    // The switch governs what the screens show, not what is stored: the tables are still loaded,
    // but neutral, while preferences and record take the chosen values.
    preferences->stored.softwareColorCorrectionEnabled = false;
    const auto result = applier.apply(planOf({studio, office}), {});

    EXPECT_TRUE(result.blocked.empty());
    EXPECT_EQ(result.applied.size(), 2u);
    expectTablesOf(2, ColorAdjustment{});
    expectTablesOf(3, ColorAdjustment{});
    EXPECT_EQ(preferences->stored.displayAdjustments.at(studioIdentity), warm(0.5));
    EXPECT_EQ(preferences->stored.displayAdjustments.at(officeKey), warm(-0.3));
    // The record keeps the chosen 0.5, not the neutral value on the screen, and so agrees with
    // what was saved.
    EXPECT_EQ(rollbackStore->stored->appliedAdjustmentsByDisplayIdentity.at(studioIdentity), warm(0.5));
}

TEST_F(ApplierTest, ThePreviousValueIsTheOneTheSaveReplacedEvenWhenAnotherProcessSavedMeanwhile) {
    // The interface saves a new value for Studio after the apply read the preferences but before
    // the apply's own save: a rollback must return to that value, not to the older one.
    preferences->beforeNextMutation = [](Preferences& stored) {
        stored.displayAdjustments[studioIdentity] = warm(0.25);
        stored.displayAdjustments["another-display"] = warm(0.6);
    };
    const auto result = applier.apply(planOf({studio, office}), {});

    EXPECT_TRUE(result.blocked.empty());
    ASSERT_TRUE(rollbackStore->stored.has_value());
    // Studio was 0.1 when the apply read it, 0.25 when its save began and 0.5 afterwards, so the
    // previous value is 0.25. This works because the final record is saved after the preferences
    // are changed and can take up the value found there.
    EXPECT_EQ(rollbackStore->stored->previousAdjustmentsByDisplayIdentity.at(studioIdentity), warm(0.25));
    EXPECT_EQ(rollbackStore->stored->previousAdjustmentsByDisplayIdentity.at(officeIdentity), ColorAdjustment{});
    EXPECT_EQ(preferences->stored.displayAdjustments.at(studioIdentity), warm(0.5));
    EXPECT_EQ(preferences->stored.displayAdjustments.at("another-display"), warm(0.6)) << "merged, not replaced";
    EXPECT_EQ(onlyJournalEntry().status, JournalStatus::applied);
}

TEST_F(ApplierTest, RollbackSubsetKeepsIdAndDateAndCutsEveryMap) {
    // Starts with the "earlier" entries in every map, which the cut has to drop, then adds a
    // second display to keep.
    auto record = earlierRecord();
    record.previousAdjustmentsByDisplayIdentity["kept"] = warm(0.3);
    record.appliedAdjustmentsByDisplayIdentity["kept"] = warm(0.4);
    record.displayNamesByIdentity["kept"] = "Kept";
    record.displayIDsByIdentity["kept"] = 9;
    (*record.adjustmentStorageKeysByIdentity)["kept"] = "kept-key";

    // "absent" is in no map of the record; asking for it must neither fail nor create an empty
    // entry.
    const auto cut = DisplayDesiredStateApplier::rollbackSubset(record, {"kept", "absent"});
    EXPECT_EQ(cut.id, record.id);
    EXPECT_EQ(cut.createdAt, record.createdAt);
    EXPECT_EQ(cut.previousAdjustmentsByDisplayIdentity, (std::map<std::string, ColorAdjustment>{{"kept", warm(0.3)}}));
    EXPECT_EQ(cut.appliedAdjustmentsByDisplayIdentity, (std::map<std::string, ColorAdjustment>{{"kept", warm(0.4)}}));
    EXPECT_EQ(cut.displayNamesByIdentity, (std::map<std::string, std::string>{{"kept", "Kept"}}));
    EXPECT_EQ(cut.displayIDsByIdentity, (std::map<std::string, DisplayID>{{"kept", 9}}));
    EXPECT_EQ(cut.adjustmentStorageKeysByIdentity, (std::map<std::string, std::string>{{"kept", "kept-key"}}));

    // A record without storage keys stays without them: the cut must leave the optional unset, not
    // turn it into an empty map.
    record.adjustmentStorageKeysByIdentity.reset();
    EXPECT_FALSE(DisplayDesiredStateApplier::rollbackSubset(record, {"kept"}).adjustmentStorageKeysByIdentity);
}

} // namespace
} // namespace ulvo
