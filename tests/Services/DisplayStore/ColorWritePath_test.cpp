/*
 * Runs software colour edits through a DisplayStore and checks what each one leaves behind. A test
 * adjusts preferences and displays, calls start() to build the store and let its first refreshes
 * finish, takes baselines, then previews or commits an edit. A commit is traced through the gamma
 * table write, the published and stored values, the undo value, the applied signature, the
 * recovery prompt, the journal and the status text. The other tests change one condition, such as
 * correction being off, a refused screen write, a refused save or a missing display, and check
 * which of those results still appear.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/ColorAdjustmentEditing.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayFixtures.h"
#include "Services/Diagnostics/DiagnosticReportInput.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/SoftwareColor.h"

namespace ulvo::test {
namespace {

constexpr DisplayID colorMonitorID = 2;
constexpr const char* colorAppliedText = "색상 조정 적용됨";
constexpr const char* colorSavedWhileOffText =
    "색감 값 저장됨 — 조정한 색감 적용이 꺼져 있어 화면은 원래 색으로 둡니다";
// Begins with a separator, so the test that expects this note as the whole status text has to cut
// the separator off first.
constexpr const char* colorLockFailureNote = " · 설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.";

// Brightness 0.8 lies inside the 0.1 to 1.5 range that a commit enforces, so the value is stored
// unchanged and tests can compare it whole. The two fields set here are what tell it apart from a
// neutral ColorAdjustment().
ColorAdjustment eveningAdjustment() {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = 0.8;
    adjustment.warmth = 0.5;
    return adjustment;
}

class ColorWritePathTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;
    // Only the built-in panel is beside it by default, so its identity is unique and its values
    // are saved under that identity itself. Look-alike monitors get other storage keys, and tests
    // with them must ask the store for the key.
    DisplaySnapshot monitor = externalDisplay(colorMonitorID, "Studio", 77, {1512, 0, 2560, 1440});

    // Runs before the test body, so a test can overwrite either preference as long as it does so
    // before start(). Korean fixes the status texts that are compared, and correction is on so
    // that a committed colour reaches the screen.
    ColorWritePathTest() {
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.softwareColorCorrectionEnabled = true;
    }

    // The displays and preferences must be in place before makeStore(). Finishing the refreshes
    // here keeps startup work out of the baselines, so writes and mutations counted afterwards
    // belong to the call under test.
    void start(std::vector<DisplaySnapshot> displays) {
        displayManager->displays = std::move(displays);
        store = makeStore();
        finishFullRefreshes();
    }
    void start() { start({builtInDisplay(1), monitor}); }

    // Computed from the snapshot alone, so two monitors can give the same string. Where they do,
    // colorAdjustmentStorageKey() gives the key their values are really saved under.
    std::string identity(const DisplaySnapshot& display) const { return DisplayIdentity::of(display).rawValue; }
    // Refers into the store's state and changes with it; a test that compares before and after has
    // to copy the map first. Calling at() on the result throws when the display has no saved
    // value, which fails the test.
    const std::map<std::string, ColorAdjustment>& saved() const { return store->state().colorAdjustments.value(); }
    const std::string& status() const { return store->state().statusMessage.value(); }
    DisplayStoreInternals& internals() { return DisplayStoreTestAccess::internals(*store); }
    // The plain table writes made after `from` of them had been made.
    std::vector<std::pair<DisplayID, ColorAdjustment>> writesSince(std::size_t from) const {
        // Both iterators below must come from one container, so the list is held in a local first.
        const auto all = gammaController->writes();
        // The start is clamped to the list size, so a count past the end gives an empty result
        // rather than an invalid iterator. With five writes and `from` at 3, the writes at indexes
        // 3 and 4 come back.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    // Makes an edit that replaces the whole adjustment and ignores what it is handed. The value is
    // captured by copy, so the returned function does not depend on the argument's lifetime.
    static std::function<void(ColorAdjustment&)> setting(ColorAdjustment value) {
        return [value](ColorAdjustment& adjustment) { adjustment = value; };
    }
};

TEST_F(ColorWritePathTest, ACommitSavesWritesRecordsUndoTracksTheSignatureAndOffersUndo) {
    start();
    const auto key = identity(monitor);
    // A suspended display is shown again by a change.
    ColorEffectStateTestAccess::effectRecovery(*store).setMode(EffectRecoveryMode::suspended,
                                                               DisplayIdentity::of(monitor));
    // Taken after start(), because the comparison below is on the exact list: one extra write, or
    // a startup write counted by mistake, would fail it.
    const auto writesBefore = gammaController->writes().size();

    store->softwareColor().updateColorAdjustment(colorMonitorID, setting(eveningAdjustment()));

    // The published state, the stored preferences and the value read back through softwareColor()
    // must agree after a commit; checking one of them would miss a save that reached only part of
    // the way.
    EXPECT_EQ(saved().at(key), eveningAdjustment());
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(key), eveningAdjustment());
    EXPECT_EQ(store->softwareColor().colorAdjustment(colorMonitorID), eveningAdjustment());
    EXPECT_EQ(writesSince(writesBefore),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{colorMonitorID, eveningAdjustment()}}));
    // The first change starts from nothing saved: undoing it removes the saved value.
    EXPECT_EQ(ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.at(key),
              PreviousAdjustment::none());
    // The suspended entry is removed, not overwritten with an active one. A display with no entry
    // in this map counts as active, as the published snapshot checked next shows.
    EXPECT_TRUE(ColorEffectStateTestAccess::effectRecovery(*store).modesByDisplayIdentity.empty());
    EXPECT_EQ(store->state().recoverySnapshots.value().at(key),
              (EffectRecoverySnapshot{key, EffectRecoveryMode::active, true}));
    // The signature is made from the value written to the screen, not from the saved one. The two
    // are the same here, but differ when correction is off.
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(
                  displayInstanceKey(key, colorMonitorID)),
              stableApplySignature(eveningAdjustment()));
    EXPECT_EQ(status(), colorAppliedText);

    const auto& prompt = store->state().recentChangeRecoveryPrompt.value();
    // Stops the test here when there is no prompt, since the lines below dereference the optional.
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->targets, (std::vector<RecentChangeRecoveryTarget>{{colorMonitorID, key, "Studio"}}));
    EXPECT_EQ(prompt->message, "Studio의 색상 조정 변경을 이전 Ulvo 색상값으로 되돌립니다.");
    const auto& journal = store->state().recoveryJournal.value().entries;
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].actionTitle, "색상 조정");
    EXPECT_EQ(journal[0].status, RecoveryJournalStatus::applied);
    // The journal entry reuses the prompt's sentence, so a change to that wording has to reach
    // both.
    EXPECT_EQ(journal[0].summary, prompt->message);
    EXPECT_EQ(journalStore->stored.entries, journal);

    // An edit that changes nothing is a change like any other: written, journalled and offered for
    // undo, with the value it left as the undo value.
    const auto firstPrompt = prompt->id;
    store->softwareColor().updateColorAdjustment(colorMonitorID, [](ColorAdjustment&) {});
    // This takes the place of the none() recorded by the first commit. Undo therefore goes back
    // one commit: here to the evening value, no longer to having nothing saved.
    EXPECT_EQ(ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.at(key),
              PreviousAdjustment::of(eveningAdjustment()));
    EXPECT_NE(store->state().recentChangeRecoveryPrompt.value()->id, firstPrompt);
    EXPECT_EQ(store->state().recoveryJournal.value().entries.size(), 2u);
}

// What an edit leaves is what is stored: software brightness within 0.1...1.5, every other field
// as the edit left it, and the colour temperatures mapped to warmth.
TEST_F(ColorWritePathTest, CommittedEditsKeepSoftwareBrightnessInRangeAndMapColorTemperature) {
    start();
    // The cases share one store and one monitor, so each edit starts from what the case before it
    // left. The check in `stored` therefore looks at one field only: by the 2000 K case, gamma is
    // still 5 and brightness still 1.5.
    struct CommitCase {
        const char* name;
        std::function<void(ColorAdjustment&)> edit;
        std::function<bool(const ColorAdjustment&)> stored;
    };
    // The inner lambda copies kelvin, because it runs in the loop below, long after the outer call
    // has returned.
    const auto temperature = [](double kelvin) {
        return [kelvin](ColorAdjustment& adjustment) {
            adjustment.warmth = ColorAdjustmentEditing::warmthForColorTemperature(kelvin);
        };
    };
    // The temperatures show both ends being held. 2000 K and 2700 K both give warmth 1, 6500 K
    // gives 0, and 9300 K and 12000 K both give -1. For brightness, 0.05 is raised to 0.1 and 2.0
    // is lowered to 1.5.
    const std::vector<CommitCase> cases = {
        {"too dim", [](ColorAdjustment& a) { a.softwareBrightness = 0.05; },
         [](const ColorAdjustment& a) { return a.softwareBrightness == 0.1; }},
        {"too bright", [](ColorAdjustment& a) { a.softwareBrightness = 2.0; },
         [](const ColorAdjustment& a) { return a.softwareBrightness == 1.5; }},
        {"gamma is not limited", [](ColorAdjustment& a) { a.gamma = 5; },
         [](const ColorAdjustment& a) { return a.gamma == 5; }},
        {"2000 K", temperature(2000), [](const ColorAdjustment& a) { return a.warmth == 1; }},
        {"2700 K", temperature(2700), [](const ColorAdjustment& a) { return a.warmth == 1; }},
        {"6500 K", temperature(6500), [](const ColorAdjustment& a) { return a.warmth == 0; }},
        {"9300 K", temperature(9300), [](const ColorAdjustment& a) { return a.warmth == -1; }},
        {"12000 K", temperature(12000), [](const ColorAdjustment& a) { return a.warmth == -1; }},
    };
    for (const auto& [name, edit, stored] : cases) {
        store->softwareColor().updateColorAdjustment(colorMonitorID, edit);
        EXPECT_TRUE(stored(saved().at(identity(monitor)))) << name;
        EXPECT_TRUE(stored(preferencesStore->stored.displayAdjustments.at(identity(monitor)))) << name;
        // Calling back() on an empty list is undefined, so the test stops here if nothing was
        // written. The last write is the one made by this case's commit.
        ASSERT_FALSE(gammaController->writes().empty());
        EXPECT_TRUE(stored(gammaController->writes().back().second)) << name;
    }
}

TEST_F(ColorWritePathTest, APreviewWritesTheEditedSavedValueAndNothingElse) {
    ColorAdjustment savedValue;
    savedValue.warmth = 0.3;
    // Placed in the preferences before start(), so the store begins with a saved colour and the
    // preview has something other than neutral to work from.
    preferencesStore->stored.displayAdjustments[identity(monitor)] = savedValue;
    start();
    const auto statusBefore = status();
    const auto mutationsBefore = preferencesStore->mutationCount;
    // A copy, not a reference. Comparing the live tracker with itself would pass whatever the
    // preview did to it.
    const auto trackerBefore = ColorEffectStateTestAccess::appliedOutputs(*store);
    const auto writesBefore = gammaController->writes().size();

    store->softwareColor().previewColorAdjustment(colorMonitorID,
                                                  [](ColorAdjustment& a) { a.softwareBrightness = 0.05; });

    // The preview edits a copy of the saved value: warmth 0.3 stays although the edit never
    // mentions it. The brightness limit applies to previews as well, so 0.05 reaches the screen as
    // 0.1.
    auto expected = savedValue;
    expected.softwareBrightness = 0.1;
    EXPECT_EQ(writesSince(writesBefore),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{colorMonitorID, expected}}));
    EXPECT_EQ(saved().at(identity(monitor)), savedValue);
    // No mutation was even attempted, so a drag that previews many times does not touch the
    // preferences.
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
    EXPECT_TRUE(ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.empty());
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store), trackerBefore);
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    EXPECT_TRUE(store->state().recoveryJournal.value().entries.empty());
    EXPECT_EQ(status(), statusBefore);

    // A display that is gone gets nothing, not even a status text.
    store->softwareColor().previewColorAdjustment(9, [](ColorAdjustment& a) { a.contrast = 0.5; });
    // The one extra write is the earlier preview of the connected monitor. Display 9 is not in the
    // list and adds none.
    EXPECT_EQ(gammaController->writes().size(), writesBefore + 1);
    EXPECT_EQ(status(), statusBefore);
}

// While software colour is off, values are still saved and the prompt still offered, but the
// screen keeps its unadjusted colours.
TEST_F(ColorWritePathTest, WithCorrectionOffTheValueIsSavedAndTheScreenWrittenNeutral) {
    // Overrides the fixture's setting, and has to come before start() so that the store is built
    // with correction off.
    preferencesStore->stored.softwareColorCorrectionEnabled = false;
    start();
    const auto writesBefore = gammaController->writes().size();

    store->softwareColor().previewColorAdjustment(colorMonitorID, setting(eveningAdjustment()));
    store->softwareColor().updateColorAdjustment(colorMonitorID, setting(eveningAdjustment()));

    // One neutral write comes from the preview and one from the commit. Both calls still write the
    // table instead of skipping it, and neither lets the evening value through.
    EXPECT_EQ(writesSince(writesBefore),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{colorMonitorID, ColorAdjustment()},
                                                                  {colorMonitorID, ColorAdjustment()}}));
    EXPECT_EQ(saved().at(identity(monitor)), eveningAdjustment());
    // Reading the adjustment gives the saved value, not what the screen shows, so a caller cannot
    // use it to learn the displayed colour.
    EXPECT_EQ(store->softwareColor().colorAdjustment(colorMonitorID), eveningAdjustment());
    // The tracker follows the screen: it holds the neutral signature while the saved value is the
    // evening one.
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(
                  displayInstanceKey(identity(monitor), colorMonitorID)),
              stableApplySignature(ColorAdjustment()));
    EXPECT_EQ(status(), colorSavedWhileOffText);
    ASSERT_TRUE(store->state().recentChangeRecoveryPrompt.value().has_value());
    EXPECT_EQ(store->state().recoveryJournal.value().entries.at(0).actionTitle, "색상 조정");
}

// The screen write failing leaves the saved value as it was (a colour no screen took is never
// kept), offers no undo of a change the user cannot see, and journals the refusal.
TEST_F(ColorWritePathTest, AFailedScreenWriteKeepsTheSavedValueAsItWasAndOffersNoPrompt) {
    start();
    const auto instanceKey = displayInstanceKey(identity(monitor), colorMonitorID);
    // An arbitrary marker. If a failed write replaced or erased the entry, the at() checks further
    // down would show it.
    ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures[instanceKey] = "what the screen shows";
    // Set after start(), so that only the writes made by this test are refused. The number comes
    // back at the end of the status text as the code.
    gammaController->refusing[colorMonitorID] = 1001;

    store->softwareColor().updateColorAdjustment(colorMonitorID, setting(eveningAdjustment()));

    // The commit wraps the reason in a longer sentence: first that nothing was saved, then the
    // display's label, then the controller's message with its code. The temporary write further
    // down reports the bare message.
    EXPECT_EQ(status(), "화면에 색을 적용하지 못해 저장하지 않았습니다: " + store->displayLabel(colorMonitorID) +
                            ": 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)");
    EXPECT_FALSE(saved().count(identity(monitor)));
    EXPECT_FALSE(preferencesStore->stored.displayAdjustments.count(identity(monitor)));
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(instanceKey),
              "what the screen shows");
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    // A refused change still leaves a journal entry, marked blocked, although there is no prompt
    // to go with it.
    ASSERT_EQ(store->state().recoveryJournal.value().entries.size(), 1u);
    EXPECT_EQ(store->state().recoveryJournal.value().entries[0].status, RecoveryJournalStatus::blocked);

    // The other entries fail the same way and say so.
    EXPECT_FALSE(
        store->softwareColor().applyColorAdjustment(eveningAdjustment(), colorMonitorID, DisplayIdentity::of(monitor)));
    // Clears the text left by the previous call, so the message checked next can only come from
    // the temporary write.
    store->assignStatusMessage("");
    EXPECT_FALSE(store->softwareColor().applyTemporaryColorAdjustment(eveningAdjustment(), colorMonitorID));
    EXPECT_EQ(status(), "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)");
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(instanceKey),
              "what the screen shows");
}

// A change that cannot be saved is not made: nothing is stored, the drag's preview goes back to
// the saved colour, nothing is offered for undo, and the status says why. The next commit that can
// be saved is made as usual.
TEST_F(ColorWritePathTest, ACommitThatCannotBeSavedChangesNothingAndSaysSo) {
    start();
    preferencesStore->refuseMutations = true;
    const auto writesBefore = gammaController->writes().size();

    store->softwareColor().updateColorAdjustment(colorMonitorID, setting(eveningAdjustment()));
    // The constant is cut by the byte length of the separator. The middle dot takes more than one
    // byte, so a hand-counted number of characters would cut in the wrong place.
    EXPECT_EQ(status(), std::string(colorLockFailureNote).substr(std::string(" · ").size()));
    EXPECT_EQ(saved().count(identity(monitor)), 0u);
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.count(identity(monitor)), 0u);
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    // The monitor had nothing saved, so going back to the saved colour means one neutral write.
    // The list is compared whole, which also shows that the evening value never reached the
    // screen.
    EXPECT_EQ(writesSince(writesBefore),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{colorMonitorID, ColorAdjustment()}}));

    preferencesStore->refuseMutations = false;
    store->softwareColor().updateColorAdjustment(colorMonitorID, setting(eveningAdjustment()));
    EXPECT_EQ(status(), colorAppliedText);
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.at(identity(monitor)), eveningAdjustment());
    // Only the newest write is compared, because the neutral one from the refused commit is still
    // in the list before it.
    EXPECT_EQ(writesSince(writesBefore).back(), std::make_pair(colorMonitorID, eveningAdjustment()));
}

// A colour value set or cleared while the lock is refused is not changed, in the record the store
// saves from either: a diagnostic report hides the display keys of the colour values as they are
// saved.
TEST_F(ColorWritePathTest, ColourValuesWhoseSaveWasRefusedStayAsSavedInTheRecordAndTheReports) {
    preferencesStore->stored.displayAdjustments = {{identity(monitor), eveningAdjustment()}};
    start();
    const auto key = identity(monitor);
    // Builds a new report input on each call, so every check sees the store's record as it is at
    // that moment and not an earlier result.
    const auto redactsKey = [&] {
        const auto input = store->diagnosticReports().makeDiagnosticReportInput(
            {}, clock.now(), DiagnosticPrivacyMode::privacyPreserving);
        const auto& tokens = input.additionalRedactionTokens;
        return std::find(tokens.begin(), tokens.end(), key) != tokens.end();
    };
    // The key has to be among the tokens before any save is refused; otherwise the later checks
    // would say nothing about the effect of the refusal.
    ASSERT_TRUE(redactsKey());
    preferencesStore->refuseMutations = true;

    // A refused clear must leave the record alone. Had the entry been dropped in memory only, the
    // key would still be in the stored preferences but no longer hidden in the report.
    store->softwareColor().clearSavedAdjustment(colorMonitorID);
    EXPECT_EQ(store->preferenceRecord().displayAdjustments.at(key), eveningAdjustment());
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.count(key), 1u) << "nothing was stored";
    EXPECT_TRUE(redactsKey());

    ColorAdjustment cooler;
    cooler.warmth = -0.3;
    store->softwareColor().updateColorAdjustment(colorMonitorID, setting(cooler));
    // This covers both ways of going wrong: at() throws if the entry was removed, and the
    // comparison fails if the cooler value got in.
    EXPECT_EQ(store->preferenceRecord().displayAdjustments.at(key), eveningAdjustment());
    EXPECT_EQ(saved().at(key), eveningAdjustment());
    EXPECT_TRUE(redactsKey());
}

// Another process's adjustment stored meanwhile survives the commit and is published with it.
TEST_F(ColorWritePathTest, ACommitKeepsWhatAnotherProcessSavedMeanwhile) {
    start();
    ColorAdjustment panelValue;
    panelValue.contrast = 0.7;
    const auto panelKey = identity(builtInDisplay(1));
    // The hook changes the stored preferences after the store has been started from them. A commit
    // that wrote back the store's whole map would lose the panel's contrast of 0.7, so it has to
    // change only its own entry in what is stored at that time.
    preferencesStore->beforeNextMutation = [&](Preferences& stored) {
        stored.displayAdjustments[panelKey] = panelValue;
    };

    store->softwareColor().updateColorAdjustment(colorMonitorID, setting(eveningAdjustment()));

    EXPECT_EQ(saved().at(panelKey), panelValue);
    EXPECT_EQ(saved().at(identity(monitor)), eveningAdjustment());
    // The merged value is also used for reading, so the panel's new colour is known without
    // restarting the store.
    EXPECT_EQ(store->softwareColor().colorAdjustment(1), panelValue);
}

TEST_F(ColorWritePathTest, LookAlikeMonitorsKeepSeparateValues) {
    // Same model, no serial, same name: one identity, told apart by position.
    const auto left = externalDisplay(2, "Studio Panel", 0, {-2560, 0, 2560, 1440});
    const auto right = externalDisplay(3, "Studio Panel", 0, {1512, 0, 2560, 1440});
    // The rest of the test means nothing unless the two identities really collide.
    ASSERT_EQ(identity(left), identity(right));
    ColorAdjustment rightValue;
    rightValue.gamma = 1.2;
    start({builtInDisplay(1), left, right});
    const auto rightKey = store->softwareColor().colorAdjustmentStorageKey(right);
    // The right monitor gets its value first, so the left commit that follows has something it
    // could wrongly overwrite.
    store->softwareColor().updateColorAdjustment(3, setting(rightValue));
    const auto writesBefore = gammaController->writes().size();

    store->softwareColor().updateColorAdjustment(2, setting(eveningAdjustment()));

    // Looking up by ID gives an optional, since the ID may match no display, while the lookup by
    // snapshot used for the right monitor gives the key directly.
    const auto leftKey = store->softwareColor().colorAdjustmentStorageKey(2);
    ASSERT_TRUE(leftKey.has_value());
    EXPECT_NE(*leftKey, rightKey);
    EXPECT_NE(*leftKey, identity(left));
    EXPECT_EQ(saved().at(*leftKey), eveningAdjustment());
    EXPECT_EQ(saved().at(rightKey), rightValue);
    EXPECT_EQ(store->softwareColor().colorAdjustment(3), rightValue);
    // Nothing may be saved under the shared identity, because such an entry could belong to either
    // monitor.
    EXPECT_EQ(saved().count(identity(left)), 0u);
    EXPECT_EQ(writesSince(writesBefore),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{2, eveningAdjustment()}}));
    // Undo and effect state follow the storage keys; the screen signature the display instance.
    EXPECT_EQ(ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.at(*leftKey),
              PreviousAdjustment::none());
    EXPECT_EQ(ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.at(rightKey),
              PreviousAdjustment::none());
    EXPECT_EQ(
        ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(displayInstanceKey(identity(left), 2)),
        stableApplySignature(eveningAdjustment()));
    EXPECT_EQ(
        ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(displayInstanceKey(identity(right), 3)),
        stableApplySignature(rightValue));
}

TEST_F(ColorWritePathTest, ADisplayThatIsGoneChangesNothing) {
    start();
    const auto writesBefore = gammaController->writes().size();
    const auto mutationsBefore = preferencesStore->mutationCount;
    // Copied, because saved() returns a reference that would follow the change being tested for.
    const auto savedBefore = saved();
    const auto snapshotsBefore = store->state().recoverySnapshots.value();

    store->softwareColor().updateColorAdjustment(9, setting(eveningAdjustment()));

    // A commit to a missing display does set the status, unlike a preview, which leaves even that
    // alone.
    EXPECT_EQ(status(), "디스플레이 9를 찾지 못했습니다.");
    EXPECT_EQ(gammaController->writes().size(), writesBefore);
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
    EXPECT_EQ(saved(), savedBefore);
    EXPECT_EQ(store->state().recoverySnapshots.value(), snapshotsBefore);
    EXPECT_TRUE(ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.empty());
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    // The two lookups differ for an unknown display: the adjustment falls back to neutral, while
    // the storage key is empty. Only the key tells a missing display from an unadjusted one.
    EXPECT_EQ(store->softwareColor().colorAdjustment(9), ColorAdjustment());
    EXPECT_FALSE(store->softwareColor().colorAdjustmentStorageKey(9).has_value());
}

// The write that other features reuse: without an identity nothing is tracked; the temporary one
// writes the value as given even while correction is off.
TEST_F(ColorWritePathTest, TheReusedWritesTrackOnlyWithAnIdentityAndTemporaryWritesAsGiven) {
    preferencesStore->stored.softwareColorCorrectionEnabled = false;
    start();
    const auto writesBefore = gammaController->writes().size();
    const auto trackerBefore = ColorEffectStateTestAccess::appliedOutputs(*store);
    // A known text, so that a call that sets the status can be told from one that leaves it alone.
    store->assignStatusMessage("before");

    // True means that the screen write went through, not that the requested colour is visible:
    // with correction off, this call writes neutral.
    EXPECT_TRUE(store->softwareColor().applyColorAdjustment(eveningAdjustment(), colorMonitorID, std::nullopt));
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store), trackerBefore);
    EXPECT_EQ(status(), colorSavedWhileOffText);

    store->assignStatusMessage("before");
    EXPECT_TRUE(store->softwareColor().applyTemporaryColorAdjustment(eveningAdjustment(), colorMonitorID));
    EXPECT_EQ(status(), "before");
    // The same value was passed both times. The first write follows the correction setting and
    // becomes neutral, and the second ignores it.
    EXPECT_EQ(writesSince(writesBefore),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{colorMonitorID, ColorAdjustment()},
                                                                  {colorMonitorID, eveningAdjustment()}}));
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store), trackerBefore);
    EXPECT_TRUE(saved().empty());
}

TEST_F(ColorWritePathTest, StatusTextsFollowTheInterfaceLanguage) {
    preferencesStore->stored.language = Language::english;
    start();
    store->softwareColor().updateColorAdjustment(9, setting(eveningAdjustment()));
    EXPECT_EQ(status(), "Display 9 was not found.");

    // The refusal stays on for the rest of the test. It does not affect the last call, which only
    // writes the screen, so the screen's message is the one that shows.
    preferencesStore->refuseMutations = true;
    store->softwareColor().updateColorAdjustment(colorMonitorID, setting(eveningAdjustment()));
    EXPECT_EQ(status(), "Could not get the settings save lock, so the changes were not saved.");

    // A negative code must keep its sign in the text.
    gammaController->refusing[colorMonitorID] = -2;
    EXPECT_FALSE(store->softwareColor().applyColorAdjustment(eveningAdjustment(), colorMonitorID, std::nullopt));
    EXPECT_EQ(status(), "Could not change the screen settings. Try again shortly. (code -2)");
}

} // namespace
} // namespace ulvo::test
