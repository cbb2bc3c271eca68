/*
 * Exercises the rollback of an applied display.toml, from the stored record through the gamma
 * tables and preferences to the recovery journal. The applier runs against fakes for these stores,
 * so a test sets up a record and chosen refusals, calls rollback with the active displays, and
 * then checks the result together with what each fake holds. Displays are found again by identity
 * and values are saved under the storage key noted in the record. A display that can't be restored
 * stays in the record, and the record disappears once nothing is left to restore.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/DesiredState/DesiredStateFakes.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
#include "Foundation/ManualClock.h"

namespace ulvo {
namespace {

using JournalStatus = RecoveryJournalStatus;
using test::builtInDisplay;
using test::EventLog;

// Warmth alone is enough to tell the adjustments apart, so each test value can be traced to the
// map it came from.
ColorAdjustment warmAdjustment(double warmth) {
    ColorAdjustment adjustment;
    adjustment.warmth = warmth;
    return adjustment;
}

// The vendor number is the same for all monitors built here, so model, serial and name are what
// can set their identities apart.
DisplaySnapshot monitor(DisplayID id, std::uint32_t model, std::uint32_t serial, std::string name = "Monitor") {
    DisplaySnapshot display;
    display.id = id;
    display.name = std::move(name);
    display.vendorNumber = 1;
    display.modelNumber = model;
    display.serialNumber = serial;
    // Screens stand 2000 apart and are 1920 wide, so different numbers never overlap: number 2
    // starts at x 4000 and number 3 at 6000.
    display.bounds = {static_cast<double>(id) * 2000, 0, 1920, 1080};
    return display;
}

std::string identityOfDisplay(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

// Two monitors that differ only in their model numbers 2 and 10: as text "model-10" sorts first.
const DisplaySnapshot modelTwo = monitor(2, 2, 3, "Two");
const DisplaySnapshot modelTen = monitor(3, 10, 3, "Ten");

// Kept apart from the test fixture so that a test can build further worlds of its own, each with
// fresh stores and an empty journal.
struct RollbackWorld : test::desired_state::ApplierCollaborators {

    // What an apply to both monitors left behind; Ten's values live under a manual key.
    DisplayDesiredStateRollbackRecord record() const {
        // Each call draws a new random id. A test that later compares the kept record with the
        // original must therefore hold on to one copy instead of calling this twice.
        DisplayDesiredStateRollbackRecord record;
        record.id = UUID::random();
        record.createdAt = DisplayDesiredStateRollbackRecord::storableDate(clock->now() - std::chrono::minutes(5));
        // Four different warmth values are used: 0.1 and 0.2 from before the apply, 0.7 and 0.8
        // written by it. A mix-up of the two maps or of the two displays would show in the
        // restored value.
        record.previousAdjustmentsByDisplayIdentity = {{identityOfDisplay(modelTwo), warmAdjustment(0.1)},
                                                       {identityOfDisplay(modelTen), warmAdjustment(0.2)}};
        record.appliedAdjustmentsByDisplayIdentity = {{identityOfDisplay(modelTwo), warmAdjustment(0.7)},
                                                      {identityOfDisplay(modelTen), warmAdjustment(0.8)}};
        record.displayNamesByIdentity = {{identityOfDisplay(modelTwo), "Two"}, {identityOfDisplay(modelTen), "Ten"}};
        record.displayIDsByIdentity = {{identityOfDisplay(modelTwo), 2}, {identityOfDisplay(modelTen), 3}};
        // Two is saved under its identity, while Ten is saved under another key. A rollback that
        // ignored this map would write Ten's values where they are not looked up.
        record.adjustmentStorageKeysByIdentity = std::map<std::string, std::string>{
            {identityOfDisplay(modelTwo), identityOfDisplay(modelTwo)}, {identityOfDisplay(modelTen), "ten-key"}};
        return record;
    }

    // Loaded tables are looked up by the display's current number and compared with what the
    // controller computes for the adjustment. Warmth has to reach the screen through these tables,
    // not just the preferences.
    void expectTablesOf(DisplayID display, const ColorAdjustment& adjustment) const {
        const auto expected = controller->makeTransferTables(adjustment);
        ASSERT_TRUE(gamma->loaded().contains(display)) << display;
        EXPECT_EQ(gamma->loaded().at(display).red, expected.red);
        EXPECT_EQ(gamma->loaded().at(display).blue, expected.blue);
    }

    // Meant for use after exactly one journaled rollback. After a second one the count no longer
    // holds, and the entries must be read directly.
    const RecoveryJournalEntry& onlyJournalEntry() const {
        EXPECT_EQ(journal->stored.entries.size(), 1u);
        return journal->stored.entries.front();
    }
};

class RollbackTest : public ::testing::Test, public RollbackWorld {};

TEST_F(RollbackTest, RestoresEveryDisplayByIdentityInTextOrderAndRemovesTheRecord) {
    rollbackStore->stored = record();
    // An entry that the record doesn't mention, to show that the rollback changes single keys and
    // does not replace the whole map.
    preferences->stored.displayAdjustments["unrelated"] = warmAdjustment(0.9);
    // Both reconnected under other numbers since the apply.
    auto twoNow = modelTwo;
    // The record still says number 2 for this monitor. Its identity does not include the number,
    // so it must be found as number 12.
    twoNow.id = 12;
    auto tenNow = modelTen;
    tenNow.id = 13;

    const auto result = applier.rollback({builtInDisplay(), twoNow, tenNow});

    EXPECT_EQ(result.action, "rollback");
    EXPECT_FALSE(result.plan.has_value());
    EXPECT_TRUE(result.applied.empty());
    EXPECT_TRUE(result.blocked.empty());
    // Ten comes before Two although the displays were passed the other way round: the order is
    // that of the identity text, where "10" sorts before "2".
    EXPECT_EQ(result.rolledBack, (std::vector<DisplayDesiredStateRollbackItem>{
                                     {identityOfDisplay(modelTen), "Ten", warmAdjustment(0.2)},
                                     {identityOfDisplay(modelTwo), "Two", warmAdjustment(0.1)}}));
    expectTablesOf(12, warmAdjustment(0.1));
    expectTablesOf(13, warmAdjustment(0.2));
    EXPECT_FALSE(gamma->loaded().contains(2)) << "the saved number is never used";
    EXPECT_EQ(preferences->stored.displayAdjustments.at(identityOfDisplay(modelTwo)), warmAdjustment(0.1));
    EXPECT_EQ(preferences->stored.displayAdjustments.at("ten-key"), warmAdjustment(0.2));
    EXPECT_EQ(preferences->stored.displayAdjustments.at("unrelated"), warmAdjustment(0.9));
    EXPECT_FALSE(rollbackStore->stored.has_value());
    // The fakes note any write made while the lock was not held. The flag covers the whole
    // rollback, so one early or late write is enough to fail here.
    EXPECT_FALSE(*everWroteWithoutLock);

    const auto& entry = onlyJournalEntry();
    EXPECT_EQ(entry.status, JournalStatus::undone);
    EXPECT_EQ(entry.actionTitle, "display-config rollback");
    EXPECT_EQ(entry.summary, "Rolled back display.toml desired state");
    EXPECT_EQ(entry.detail, "Restored 2 saved software display value(s).");
    EXPECT_TRUE(entry.targets.empty());

    // A second rollback finds nothing to do.
    const auto again = applier.rollback({twoNow, tenNow});
    EXPECT_EQ(again.blocked, std::vector<std::string>{"No rollback data available."});
    EXPECT_TRUE(again.rolledBack.empty());
    // New journal entries go to the front: the entry read here belongs to the second rollback,
    // whereas the first one was undone.
    EXPECT_EQ(journal->stored.entries.front().status, JournalStatus::blocked);
    EXPECT_EQ(journal->stored.entries.front().summary, "No display.toml rollback available");
    EXPECT_EQ(journal->stored.entries.front().detail, "No successful G002 apply rollback record was found.");
}

TEST_F(RollbackTest, AnUnreadableRecordIsReportedAsKeptNotAsMissing) {
    // No record is set, so the usual message still comes first and the notice follows as a second
    // line. Without the notice the user would believe that nothing had been stored.
    rollbackStore->unreadableNotice = "The stored rollback record cannot be read; a copy is kept.";
    const auto result = applier.rollback({modelTwo, modelTen});
    EXPECT_EQ(result.blocked, (std::vector<std::string>{"No rollback data available.",
                                                        "The stored rollback record cannot be read; a copy is kept."}));
    EXPECT_TRUE(result.rolledBack.empty());
    EXPECT_TRUE(gamma->loaded().empty());
}

TEST_F(RollbackTest, DisplaysThatCannotBeRestoredStayInTheRecordForALaterRollback) {
    // Model, serial and name equal those of Ten, so the identity is the same and only the number
    // and the position differ.
    const auto twin = monitor(5, 10, 3, "Ten");
    struct Case {
        std::string name;
        std::vector<DisplaySnapshot> displays;
        // Maps a display number to the error code with which the gamma fake refuses its tables.
        // The code comes back at the end of the blocked message, as with 1001 below.
        std::map<DisplayID, std::int32_t> failing;
        std::vector<std::string> restored;
        std::vector<std::string> unresolved;
        std::vector<std::string> blocked;
        JournalStatus status;
    };
    // The status follows from how many displays were restored: one of two makes the rollback
    // partial, none makes it blocked. A look-alike counts as a failure for Ten even though Ten
    // itself is attached, because the identity can't tell which of the two had been changed.
    const std::vector<Case> cases{
        {"Ten is not attached",
         {modelTwo},
         {},
         {identityOfDisplay(modelTwo)},
         {identityOfDisplay(modelTen)},
         {"Ten: no matching active display; rollback skipped to avoid using a stale display ID."},
         JournalStatus::partial},
        {"Ten has a look-alike",
         {modelTen, modelTwo, twin},
         {},
         {identityOfDisplay(modelTwo)},
         {identityOfDisplay(modelTen)},
         {"Ten: multiple active displays share the saved identity; rollback skipped to avoid using a stale display "
          "ID."},
         JournalStatus::partial},
        {"Two refuses its tables",
         {modelTwo, modelTen},
         {{2, 1001}},
         {identityOfDisplay(modelTen)},
         {identityOfDisplay(modelTwo)},
         {"Two: 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)"},
         JournalStatus::partial},
        {"nothing attached",
         {},
         {},
         {},
         {identityOfDisplay(modelTen), identityOfDisplay(modelTwo)},
         {"Ten: no matching active display; rollback skipped to avoid using a stale display ID.",
          "Two: no matching active display; rollback skipped to avoid using a stale display ID."},
         JournalStatus::blocked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, since a rollback alters the stores and the journal must hold
        // one entry.
        RollbackWorld t;
        const auto stored = t.record();
        t.rollbackStore->stored = stored;
        t.gamma->failingDisplays = c.failing;

        const auto result = t.applier.rollback(c.displays);

        std::vector<std::string> restored;
        for (const auto& item : result.rolledBack) {
            restored.push_back(item.identityRawValue);
            // The values must be saved under the storage key: for Ten this is "ten-key" and not
            // its identity.
            EXPECT_EQ(t.preferences->stored.displayAdjustments.count(
                          stored.adjustmentStorageKeysByIdentity->at(item.identityRawValue)),
                      1u);
        }
        EXPECT_EQ(restored, c.restored);
        EXPECT_EQ(result.blocked, c.blocked);
        EXPECT_EQ(t.gamma->loaded().count(5), 0u) << "a look-alike is never written";

        ASSERT_TRUE(t.rollbackStore->stored.has_value());
        const auto& kept = *t.rollbackStore->stored;
        // What remains is the original record cut down to the unresolved identities. Restored
        // displays must leave it, or a later rollback would overwrite changes made to them since.
        EXPECT_EQ(kept, DisplayDesiredStateApplier::rollbackSubset(stored, {c.unresolved.begin(), c.unresolved.end()}));
        // The id and date are those of the original apply, so the shortened record still counts as
        // the same one.
        EXPECT_EQ(kept.id, stored.id);
        EXPECT_EQ(kept.createdAt, stored.createdAt);

        const auto& entry = t.onlyJournalEntry();
        EXPECT_EQ(entry.status, c.status);
        EXPECT_EQ(entry.summary, "display.toml rollback incomplete");
        std::string detail;
        // The journal detail is the blocked messages joined by line breaks, in the same order as
        // in the result.
        for (const auto& text : c.blocked) {
            detail += (detail.empty() ? "" : "\n") + text;
        }
        EXPECT_EQ(entry.detail, detail);
    }
}

TEST_F(RollbackTest, WithSoftwareColourOffTheScreensShowNeutralWhileThePreviousValuesAreSaved) {
    rollbackStore->stored = record();
    preferences->stored.softwareColorCorrectionEnabled = false;
    const auto result = applier.rollback({modelTwo, modelTen});

    EXPECT_TRUE(result.blocked.empty());
    // The screen and the saved values part here: neutral tables are loaded because correction is
    // off, while warmth 0.1 and 0.2 go to the preferences for when it is turned on again.
    expectTablesOf(2, ColorAdjustment{});
    expectTablesOf(3, ColorAdjustment{});
    EXPECT_EQ(result.rolledBack.back().restored, warmAdjustment(0.1));
    EXPECT_EQ(preferences->stored.displayAdjustments.at(identityOfDisplay(modelTwo)), warmAdjustment(0.1));
    EXPECT_EQ(preferences->stored.displayAdjustments.at("ten-key"), warmAdjustment(0.2));
}

TEST_F(RollbackTest, ARecordOfAnEarlierVersionRestoresUnderTheIdentityItself) {
    auto old = record();
    // The map of storage keys is optional. Without it the identity serves as the key, so Ten's
    // values must not appear under "ten-key".
    old.adjustmentStorageKeysByIdentity.reset();
    rollbackStore->stored = old;
    const auto result = applier.rollback({modelTwo, modelTen});
    EXPECT_TRUE(result.blocked.empty());
    EXPECT_EQ(preferences->stored.displayAdjustments.at(identityOfDisplay(modelTen)), warmAdjustment(0.2));
    EXPECT_FALSE(preferences->stored.displayAdjustments.contains("ten-key"));
}

TEST_F(RollbackTest, WhenThePreferencesCannotBeSavedTheDisplaysShowTheSavedValuesAndEveryEntryStays) {
    const auto stored = record();
    rollbackStore->stored = stored;
    preferences->refuseMutations = true;
    // Copied before the rollback, as these are the values the screens must return to when the save
    // fails.
    const auto savedBefore = preferences->stored.displayAdjustments;
    const auto result = applier.rollback({modelTwo, modelTen});

    EXPECT_TRUE(result.rolledBack.empty());
    ASSERT_EQ(result.blocked.size(), 2u);
    EXPECT_EQ(result.blocked.front(), "Unable to save the preferences; rolled-back display values were not persisted.");
    EXPECT_TRUE(result.blocked.back().starts_with("These displays show their saved values again:"))
        << result.blocked.back();
    // A key with nothing saved stands for the neutral adjustment, so the expected tables exist for
    // both displays in either case.
    const auto savedOf = [&](const std::string& key) {
        const auto found = savedBefore.find(key);
        return found == savedBefore.end() ? ColorAdjustment{} : found->second;
    };
    expectTablesOf(2, savedOf(identityOfDisplay(modelTwo)));
    expectTablesOf(3, savedOf("ten-key"));
    // Nothing was persisted, so the record must stay whole and the rollback can be tried again.
    // The pending intent must be gone, because the screens are known again.
    EXPECT_EQ(rollbackStore->stored, stored);
    EXPECT_FALSE(rollbackStore->pending.has_value());
    EXPECT_EQ(onlyJournalEntry().status, JournalStatus::blocked);
}

TEST_F(RollbackTest, AnEmptyRecordIsRemovedAndCountsNothing) {
    auto empty = record();
    // A subset by no identities keeps the record itself but empties its maps. Such a record has
    // nothing left to restore, so it is removed and the rollback counts as done with 0 values.
    empty = DisplayDesiredStateApplier::rollbackSubset(empty, {});
    rollbackStore->stored = empty;
    const auto result = applier.rollback({modelTwo});
    EXPECT_TRUE(result.blocked.empty());
    EXPECT_TRUE(result.rolledBack.empty());
    EXPECT_FALSE(rollbackStore->stored.has_value());
    EXPECT_EQ(onlyJournalEntry().detail, "Restored 0 saved software display value(s).");
    EXPECT_EQ(onlyJournalEntry().status, JournalStatus::undone);
}

TEST_F(RollbackTest, RefusalsBeforeAnyWriteAndAnUnkeptRecordAreReported) {
    rollbackStore->stored = record();
    // The lock comes first: when it is refused, neither tables nor preferences may be touched, yet
    // the attempt is still journaled as blocked.
    rollbackStore->refuseLock = true;
    auto result = applier.rollback({modelTwo, modelTen});
    EXPECT_EQ(result.blocked,
              std::vector<std::string>{"Unable to acquire the display-config lock; rollback made no changes. The "
                                       "lock file is held by another process."});
    EXPECT_TRUE(gamma->loaded().empty());
    EXPECT_EQ(preferences->mutationCount, 0);
    EXPECT_EQ(onlyJournalEntry().status, JournalStatus::blocked);

    // A settings suite that takes no write (a full disk): the rollback cannot record what it is
    // about to write, so it writes no table at all and loses nothing.
    RollbackWorld full;
    const auto stored = full.record();
    full.rollbackStore->stored = stored;
    full.rollbackStore->refuseWrites = true;
    // Recording the intent precedes the first table write. If that order were reversed, a refused
    // store would leave changed screens with no trace of what was being done.
    result = full.applier.rollback({modelTwo, modelTen});
    EXPECT_EQ(result.blocked, std::vector<std::string>{"Unable to record the rollback before writing; rollback made no "
                                                       "changes. The settings suite cannot be written."});
    EXPECT_TRUE(full.gamma->loaded().empty());
    EXPECT_EQ(full.preferences->mutationCount, 0);
    EXPECT_EQ(full.rollbackStore->stored, stored);

    // The intent takes, the record of the display left unresolved does not.
    RollbackWorld t;
    t.rollbackStore->stored = t.record();
    // One save is let through, which is the intent; the next one, the record reduced to Ten, is
    // refused.
    t.rollbackStore->savesBeforeRefusing = 1;
    // Ten is left out of the active displays on purpose: an unresolved display is what makes the
    // applier save a reduced record at all.
    result = t.applier.rollback({modelTwo});
    EXPECT_EQ(result.blocked.back(),
              "Unable to preserve rollback data for unresolved displays. The settings suite cannot be written.");
}

} // namespace
} // namespace ulvo
