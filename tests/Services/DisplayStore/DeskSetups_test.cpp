/*
 * Checks how the store saves, renames, deletes and applies setups that remember the mode of each
 * connected display. start() fills the fake platform's display list and makes the store,
 * saveDesk() records that list as a setup, and changeDesk() replaces the list and lets the store
 * read it again. Applying a setup goes through DeskSetupModeSwitcher, which logs each switch and
 * edits the same list, so a test can compare the modes displays end up in with the result the
 * store returns. Published state, stored preferences and the status line are checked separately,
 * because a refused save makes them differ.
 */
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DeskSetups/DisplaySetupPresetApplyResult.h"
#include "Models/DisplayIdentity.h"
#include "Models/MainWindow/Modes/SetupPresetReview.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// Pixel sizes are twice the logical ones, so deskMode(2, 1920, 1080) has 3840 by 2160 pixels. The
// two sizes differ in each mode, and a test that compares saved fields would notice them being
// swapped.
DisplayModeSnapshot deskMode(std::int32_t number, std::int64_t width, std::int64_t height, double rate = 60) {
    return DisplayModeSnapshot::make(number, width, height, width * 2, height * 2, rate, false);
}

const DisplayModeSnapshot deskLow = deskMode(1, 1280, 720);
const DisplayModeSnapshot deskMid = deskMode(2, 1920, 1080);
const DisplayModeSnapshot deskHigh = deskMode(3, 2560, 1440, 144);

// A display offering the three desk modes and showing `current` (none: its mode was not read).
DisplaySnapshot deskDisplay(DisplaySnapshot display, std::optional<DisplayModeSnapshot> current) {
    display.modes = {deskLow, deskMid, deskHigh};
    if (current) {
        // Flags the one offered mode that equals the requested one and clears the others.
        for (auto& mode : display.modes) mode.isCurrent = mode == *current;
        display.currentMode = current;
        // The copy comes from an unflagged constant, so its flag has to be set separately from the
        // one in the list of modes.
        display.currentMode->isCurrent = true;
    }
    return display;
}

// The three desk displays stand edge to edge: Left covers x from -2560 to 0, Centre from 0 to
// 2560, and Right starts at 2560. Their IDs 2, 3 and 4 are what the expected switches below refer
// to.
DisplaySnapshot deskLeft(std::optional<DisplayModeSnapshot> current = deskMid) {
    return deskDisplay(externalDisplay(2, "Left", 101, {-2560, 0, 2560, 1440}), current);
}
DisplaySnapshot deskCentre(std::optional<DisplayModeSnapshot> current = deskMid) {
    return deskDisplay(externalDisplay(3, "Centre", 202, {0, 0, 2560, 1440}, true), current);
}
DisplaySnapshot deskRight(std::optional<DisplayModeSnapshot> current = deskMid) {
    return deskDisplay(externalDisplay(4, "Right", 303, {2560, 0, 2560, 1440}), current);
}
// Two monitors of one model without serial numbers: they share one identity.
DisplaySnapshot deskTwinA(std::optional<DisplayModeSnapshot> current = deskMid) {
    return deskDisplay(externalDisplay(5, "Twin", 0, {0, 0, 2560, 1440}), current);
}
// Shares the name and the zero serial number with its twin; the display ID and the frame differ,
// but neither enters the identity.
DisplaySnapshot deskTwinB(std::optional<DisplayModeSnapshot> current = deskMid) {
    return deskDisplay(externalDisplay(6, "Twin", 0, {2560, 0, 2560, 1440}), current);
}

bool deskLooksLikeUUID(const std::string& text) {
    static const std::regex pattern("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    // regex_match has to cover the whole text, so an ID with anything before or after the
    // 8-4-4-4-12 groups of hex digits does not pass.
    return std::regex_match(text, pattern);
}

// The first text is expected behind a success message when preferences cannot be written. The
// other two are the messages of the errors scripted in the rollback cases, where the number given
// to displayService appears as the code 1004.
const std::string deskLockFailure = "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.";
const std::string deskModeGone = "요청한 해상도/주사율 모드를 찾지 못했습니다.";
const std::string deskSwitchFailed = "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1004)";

// The platform's mode switch over the fixture's display list: a switch succeeds unless the test
// scripted a failure for that display and mode, and a successful one changes the display's
// current mode in the list, as the hardware would.
class DeskSetupModeSwitcher final : public DisplayManaging {
public:
    // Shares the fixture's display list instead of copying it, so displays a test sets there and
    // switches made here act on the same data.
    explicit DeskSetupModeSwitcher(std::shared_ptr<FakeDisplayManager> world) : world_(std::move(world)) {}

    std::vector<DisplaySnapshot> activeDisplays(BrightnessControlling& controller,
                                                const DisplaySnapshotRequest& request) override {
        return world_->activeDisplays(controller, request);
    }
    std::map<DisplayID, std::string> screenNamesByDisplayID() override { return world_->screenNamesByDisplayID(); }

    std::optional<DisplayControlError> setMode(const DisplayModeSnapshot& mode, DisplayID displayID) override {
        // Logged before the failure lookup, so the list also holds attempts that were refused.
        switches.emplace_back(displayID, mode.id);
        // The key is the display together with the mode, which lets a test fail the switch to a
        // setup's mode and the switch back from it independently.
        if (const auto failure = failures.find({displayID, mode.id}); failure != failures.end()) {
            return failure->second;
        }
        for (auto& display : world_->displays) {
            if (display.id != displayID) continue;
            // Keeps the list of modes consistent with currentMode: the flag moves from the old
            // mode to the new one, matched by ID.
            for (auto& offered : display.modes) offered.isCurrent = offered.id == mode.id;
            display.currentMode = mode;
            display.currentMode->isCurrent = true;
        }
        // No error means the switch succeeded.
        return std::nullopt;
    }

    std::map<std::pair<DisplayID, std::string>, DisplayControlError> failures;
    // Attempts in the order they were made, as display ID and mode ID. It grows for the whole
    // test, so tests with several passes clear it in between.
    std::vector<std::pair<DisplayID, std::string>> switches;

private:
    std::shared_ptr<FakeDisplayManager> world_;
};

class DeskSetupsTest : public DisplayStoreFixture {
protected:
    // Built from the base fixture's displayManager, which already exists when this member is
    // initialised.
    std::shared_ptr<DeskSetupModeSwitcher> modeSwitcher = std::make_shared<DeskSetupModeSwitcher>(displayManager);
    std::shared_ptr<DisplayStore> store;

    // A Korean store on `displays` after its start-up refresh, switching modes through `modeSwitcher`.
    void start(std::vector<DisplaySnapshot> displays) {
        // The list and the language have to be in place before the store is made, because its
        // start-up reads both.
        displayManager->displays = std::move(displays);
        preferencesStore->stored.language = Language::korean;
        auto deskDependencies = dependencies();
        // Replaces the plain fake with the logging switcher. Reading displays still ends at the
        // same fake, because the switcher forwards to it.
        deskDependencies.displayManager = modeSwitcher;
        store = DisplayStore::make(std::move(deskDependencies));
        // The queue is drained first so that the start-up refresh is under way, and then that
        // refresh is completed. Without both steps the store would not yet show the displays.
        queue->runUntilIdle();
        finishFullRefreshes();
    }
    // The desk as the user rearranged it since: the platform's list changes and the store reads it.
    void changeDesk(std::vector<DisplaySnapshot> displays) {
        displayManager->displays = std::move(displays);
        // Changing the platform's list is not enough: the store works from the displays it last
        // published, so they have to be read again.
        store->refresh(RefreshIntent::explicitUserRefresh);
        queue->runUntilIdle();
        finishFullRefreshes();
    }
    // Saves the current displays as a setup and returns it.
    DisplaySetupPreset saveDesk(const std::string& name) {
        store->deskArrangement().saveSetupPreset(name);
        EXPECT_FALSE(store->state().customSetupPresets.value().empty());
        // New setups are added at the end of the list, so the last one is the one just saved. It
        // is returned as a copy and does not follow later renames.
        return store->state().customSetupPresets.value().back();
    }
    // The current mode of each display of the platform's list, by number.
    std::map<DisplayID, std::string> deskModes() const {
        std::map<DisplayID, std::string> modes;
        for (const auto& display : displayManager->displays) {
            // A display without a known mode gets the word "none", so it still takes part in
            // comparisons.
            modes[display.id] = display.currentMode ? display.currentMode->id : "none";
        }
        return modes;
    }
    // Tests compare this with a value taken just before the step under test, so earlier refreshes
    // do not matter.
    std::size_t refreshesStarted() const { return refreshCollector->pending.size(); }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // What has reached the preferences, as opposed to what the store publishes. The two differ
    // after a save that was refused.
    const Preferences& stored() const { return preferencesStore->stored; }
};

// Keeps the order of the changes, so comparing the result also checks the order in which they were
// reported.
std::vector<std::string> deskChangeIDs(const std::vector<DisplaySetupPresetModeChange>& changes) {
    std::vector<std::string> ids;
    for (const auto& change : changes) ids.push_back(change.targetID);
    return ids;
}

// ---- Saving ----

TEST_F(DeskSetupsTest, SavingRecordsEveryVisibleDisplaysIdentityModeAndFrame) {
    // Three different situations in one desk: a high mode, a mode that could not be read and a low
    // mode. The middle one still has to be saved, only without a mode.
    start({deskLeft(deskHigh), deskCentre(std::nullopt), deskRight(deskLow)});
    // Moves the clock after start-up, so that the creation time can only match if it was taken at
    // the save.
    clock.advance(90);
    const Date savedAt = clock.now();

    store->deskArrangement().saveSetupPreset("  Studio \n");

    // A copy: the second save below replaces the published list.
    const auto presets = store->state().customSetupPresets.value();
    ASSERT_EQ(presets.size(), 1u);
    const auto& preset = presets.front();
    EXPECT_EQ(preset.name, "Studio");
    EXPECT_EQ(preset.createdAt, savedAt);
    EXPECT_FALSE(preset.note);
    EXPECT_TRUE(deskLooksLikeUUID(preset.id)) << preset.id;
    ASSERT_EQ(preset.targets.size(), 3u);

    // Rebuilt with the same helpers in the same order, because targets follow the order of the
    // displays.
    const std::vector<DisplaySnapshot> displays = {deskLeft(deskHigh), deskCentre(std::nullopt), deskRight(deskLow)};
    const std::vector<std::optional<DisplayModeSnapshot>> modes = {deskHigh, std::nullopt, deskLow};
    for (std::size_t index = 0; index < displays.size(); ++index) {
        const auto& target = preset.targets[index];
        SCOPED_TRACE(displays[index].name);
        EXPECT_TRUE(deskLooksLikeUUID(target.id)) << target.id;
        EXPECT_NE(target.id, preset.id);
        EXPECT_EQ(target.displayIdentityRawValue, DisplayIdentity::of(displays[index]).rawValue);
        EXPECT_EQ(target.displayLabel, displays[index].name);
        const auto& frame = displays[index].bounds;
        EXPECT_EQ(target.bounds, (DisplaySetupPresetBounds{frame.x, frame.y, frame.width, frame.height}));
        EXPECT_TRUE(target.hardwareActions.empty());
        // Stops the test when one side has a mode and the other does not, so that the dereference
        // below cannot meet an empty value.
        ASSERT_EQ(target.mode.has_value(), modes[index].has_value());
        if (const auto& mode = modes[index]) {
            // Every field of the mode but its current-mode flag.
            EXPECT_EQ(*target.mode, (DisplaySetupPresetMode{mode->id, mode->modeNumber, mode->width, mode->height,
                                                            mode->pixelWidth, mode->pixelHeight, mode->refreshRate}));
        }
    }
    EXPECT_NE(preset.targets[0].id, preset.targets[1].id);
    EXPECT_EQ(stored().customSetupPresets, presets);
    EXPECT_EQ(status(), "해상도 프리셋 저장됨: Studio");

    // Names need not be unique: a second save is a second setup.
    store->deskArrangement().saveSetupPreset("Studio");
    ASSERT_EQ(store->state().customSetupPresets.value().size(), 2u);
    EXPECT_NE(store->state().customSetupPresets.value()[1].id, preset.id);
    EXPECT_EQ(stored().customSetupPresets.size(), 2u);
}

// Two monitors of one name are saved under the names that told them apart, and the review of the
// setup names each apart even where neither can be matched (they share one identity).
TEST_F(DeskSetupsTest, LookAlikesAreSavedUnderTheNamesThatTellThemApart) {
    auto left = deskTwinA();
    // The connector is what separates the two names here; it appears in brackets behind the shared
    // name.
    left.connector = "DP-1";
    auto right = deskTwinB();
    right.connector = "DP-2";
    start({left, right});

    store->deskArrangement().saveSetupPreset("Twins");
    const auto presets = store->state().customSetupPresets.value();
    ASSERT_EQ(presets.size(), 1u);
    std::vector<std::string> shown;
    for (const auto& row : makeSetupPresetReview(presets.front(), store->state().displays.value(), Language::korean,
                                                 SetupPresetReviewHost::modesPage)
                               .rows) {
        // The review can hold several rows in a row for one target, so a repeated neighbour is
        // skipped. Rows labelled A, A, B give A, B, while a label that came back later would be
        // listed again and fail the comparison.
        if (row.targetLabel && (shown.empty() || shown.back() != *row.targetLabel)) shown.push_back(*row.targetLabel);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Twin (DP-1)", "Twin (DP-2)"}));
    EXPECT_EQ(stored().customSetupPresets, presets);
}

TEST_F(DeskSetupsTest, RefusedSavesKeepNothingAndSayWhy) {
    const struct {
        const char* name;
        std::vector<DisplaySnapshot> displays;
        std::string typed;
        std::string korean;
        std::string english;
    } cases[] = {
        {"BlankName", {deskLeft()}, " \t\n", "해상도 프리셋 이름을 입력하세요", "Enter a resolution preset name"},
        {"NoVisibleDisplay", {}, "Studio", "활성 디스플레이를 찾지 못했습니다.", "No active display was found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.displays);
        // Counts attempts to change the preferences, so a refused save that rewrote the same
        // content would be noticed too.
        const int mutationsBefore = preferencesStore->mutationCount;
        store->deskArrangement().saveSetupPreset(c.typed);
        EXPECT_TRUE(store->state().customSetupPresets.value().empty());
        EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
        EXPECT_EQ(status(), c.korean);

        // Repeats the refusal in English on the same store. The next pass returns to Korean,
        // because start() sets the stored language again.
        store->storedSettings().setLanguage(Language::english);
        store->deskArrangement().saveSetupPreset(c.typed);
        EXPECT_EQ(status(), c.english);
        EXPECT_TRUE(stored().customSetupPresets.empty());
        // The preferences fake is shared by the passes, so it is emptied before the next store
        // loads from it.
        preferencesStore->stored.customSetupPresets.clear();
    }
}

TEST_F(DeskSetupsTest, ASetupThatCouldNotBeSavedIsNotReportedAsSaved) {
    start({deskLeft()});
    // Set only after start(), so that just the save below meets the refusal.
    preferencesStore->refuseMutations = true;

    store->deskArrangement().saveSetupPreset("Studio");
    // The setup is kept in the published list although it was not stored. The status line says
    // both things, with the failure behind the usual text.
    EXPECT_EQ(store->state().customSetupPresets.value().size(), 1u);
    EXPECT_TRUE(stored().customSetupPresets.empty());
    EXPECT_EQ(status(), "해상도 프리셋 저장됨: Studio · " + deskLockFailure);

    // The next save that gets the lock carries the earlier setup too.
    preferencesStore->refuseMutations = false;
    store->deskArrangement().saveSetupPreset("Evening");
    ASSERT_EQ(stored().customSetupPresets.size(), 2u);
    // Finding Studio in first place shows that the save writes the whole published list and does
    // not just add the newest setup to what was stored.
    EXPECT_EQ(stored().customSetupPresets[0].name, "Studio");
    EXPECT_EQ(status(), "해상도 프리셋 저장됨: Evening");
}

// ---- Renaming and deleting ----

TEST_F(DeskSetupsTest, RenamingTrimsTheNameAndRefusesBlankOrUnknownSetups) {
    start({deskLeft()});
    const auto studio = saveDesk("Studio");
    const auto evening = saveDesk("Evening");

    // The new name is one that another setup already has. It is accepted, and the other setup
    // stays untouched.
    EXPECT_TRUE(store->deskArrangement().renameSetupPreset(studio, "  Evening\n"));
    ASSERT_EQ(store->state().customSetupPresets.value().size(), 2u);
    // A copy that differs only in its name, so the comparison also proves that the ID, creation
    // time and targets are kept.
    auto renamed = studio;
    renamed.name = "Evening";
    EXPECT_EQ(store->state().customSetupPresets.value()[0], renamed);
    EXPECT_EQ(store->state().customSetupPresets.value()[1], evening);
    EXPECT_EQ(stored().customSetupPresets, store->state().customSetupPresets.value());
    EXPECT_EQ(status(), "해상도 프리셋 이름 변경됨: Evening");

    DisplaySetupPreset unknown = studio;
    // Equal to an existing setup in everything but its ID, so the expected refusal shows that
    // setups are found by ID and not by name or content.
    unknown.id = "gone";
    const struct {
        const char* name;
        DisplaySetupPreset preset;
        std::string to;
        std::string expected;
    } refusals[] = {
        {"BlankName", studio, "  \n", "해상도 프리셋 이름을 입력하세요"},
        // The blank name is checked before the setup is looked for.
        {"BlankNameOfAnUnknownSetup", unknown, "", "해상도 프리셋 이름을 입력하세요"},
        {"UnknownSetup", unknown, "Night", "해상도 프리셋을 찾지 못했습니다"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        const auto before = store->state().customSetupPresets.value();
        // Together with the list taken above, this shows that a refusal neither alters the
        // published setups nor touches the preferences.
        const int mutationsBefore = preferencesStore->mutationCount;
        EXPECT_FALSE(store->deskArrangement().renameSetupPreset(c.preset, c.to));
        EXPECT_EQ(store->state().customSetupPresets.value(), before);
        EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
        EXPECT_EQ(status(), c.expected);
    }
}

TEST_F(DeskSetupsTest, DeletingRemovesTheSetupAndStillReportsWhenItWasAlreadyGone) {
    start({deskLeft()});
    const auto studio = saveDesk("Studio");
    const auto evening = saveDesk("Evening");
    // With three setups the deleted one lies in the middle, so the check below also covers the
    // order of those that remain.
    const auto night = saveDesk("Night");

    store->deskArrangement().deleteCustomSetupPreset(evening);
    EXPECT_EQ(store->state().customSetupPresets.value(), (std::vector<DisplaySetupPreset>{studio, night}));
    EXPECT_EQ(stored().customSetupPresets, store->state().customSetupPresets.value());
    EXPECT_EQ(status(), "해상도 프리셋 삭제됨: Evening");

    // A list that another window already changed: nothing to remove, but the save and the text
    // still happen, with the name the caller showed.
    const int mutationsBefore = preferencesStore->mutationCount;
    // Carries the ID of the setup already deleted, with another name. That name can reach the
    // status line only from the argument, since the list no longer has such an entry.
    auto stale = evening;
    stale.name = "Evening (old)";
    store->deskArrangement().deleteCustomSetupPreset(stale);
    EXPECT_EQ(store->state().customSetupPresets.value(), (std::vector<DisplaySetupPreset>{studio, night}));
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore + 1);
    EXPECT_EQ(status(), "해상도 프리셋 삭제됨: Evening (old)");
}

// ---- Applying ----

TEST_F(DeskSetupsTest, ApplyingSwitchesOnlyConnectedDisplaysThatAreNotAlreadyInTheSavedMode) {
    start({deskLeft(deskHigh), deskCentre(deskHigh), deskRight(deskLow)});
    const auto studio = saveDesk("Studio");
    // Later: Right is unplugged, Left already shows its saved mode, Centre was changed and moved.
    auto centreMoved = deskCentre(deskMid);
    // Moves Centre as well as changing its mode, to show later that applying the setup leaves the
    // frame alone.
    centreMoved.bounds = {100, 200, 1920, 1080};
    changeDesk({deskLeft(deskHigh), centreMoved});
    // Taken after changeDesk, whose refresh must not be counted among the effects of applying the
    // setup.
    const auto journalBefore = store->state().recoveryJournal.value();
    const auto refreshesBefore = refreshesStarted();
    const int mutationsBefore = preferencesStore->mutationCount;
    const auto colourWritesBefore = gammaController->writes().size();

    const auto result = store->deskArrangement().applySetupPreset(studio);

    // Of three saved targets one switch remains: Left is already in deskHigh, Right is not
    // connected, and Centre goes from deskMid to deskHigh.
    EXPECT_EQ(modeSwitcher->switches, (std::vector<std::pair<DisplayID, std::string>>{{3, deskHigh.id}}));
    ASSERT_EQ(result.appliedChanges.size(), 1u);
    EXPECT_EQ(result.appliedChanges[0].targetID, studio.targets[1].id);
    // The mode to go back to is the one Centre showed just before the switch, not anything stored
    // in the setup.
    EXPECT_EQ(result.appliedChanges[0].rollbackMode.id, deskMid.id);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(result.rolledBackChanges.empty());
    EXPECT_TRUE(result.rollbackFailures.empty());
    EXPECT_EQ(status(), "Desk Profile 적용됨: Studio (해상도/주사율 1개)");
    // Only the mode: the frame is not moved, nothing is saved, journalled or written in colour.
    EXPECT_EQ(displayManager->displays[1].bounds, (DisplayRect{100, 200, 1920, 1080}));
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
    EXPECT_EQ(store->state().recoveryJournal.value(), journalBefore);
    EXPECT_EQ(gammaController->writes().size(), colourWritesBefore);

    // The refresh it starts brings the new mode into the published displays.
    EXPECT_EQ(refreshesStarted(), refreshesBefore + 1);
    finishFullRefreshes();
    // Taken after the refresh has finished, because that is when a new list with the switched mode
    // is published.
    const auto* centre = &store->state().displays.value()[1];
    ASSERT_EQ(centre->id, 3u);
    ASSERT_TRUE(centre->currentMode);
    EXPECT_EQ(centre->currentMode->id, deskHigh.id);
}

TEST_F(DeskSetupsTest, ASetupWithNothingToSwitchOnlyReportsTheComparison) {
    const struct {
        const char* name;
        // The desk at the moment of saving; the next field is the desk the setup is later applied
        // to.
        std::vector<DisplaySnapshot> savedFrom;
        std::vector<DisplaySnapshot> appliedTo;
    } cases[] = {
        {"EverySavedDisplayIsGone", {deskLeft(deskHigh), deskRight(deskHigh)}, {deskCentre(deskMid)}},
        {"EveryDisplayAlreadyInItsMode",
         {deskLeft(deskHigh), deskRight(deskLow)},
         {deskLeft(deskHigh), deskRight(deskLow)}},
        // Saved while two identical monitors were connected: neither can tell which mode is its.
        {"LookAlikeMonitors", {deskTwinA(deskHigh), deskTwinB(deskLow)}, {deskTwinA(deskMid), deskTwinB(deskMid)}},
        {"SavedWithoutAMode", {deskLeft(std::nullopt)}, {deskLeft(deskMid)}},
        {"CurrentModeUnknown", {deskLeft(deskHigh)}, {deskLeft(std::nullopt)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The switcher lives as long as the test, so what one case logged is removed before the
        // next.
        modeSwitcher->switches.clear();
        start(c.savedFrom);
        const auto preset = saveDesk("Desk");
        changeDesk(c.appliedTo);
        const auto desk = deskModes();
        const auto refreshesBefore = refreshesStarted();

        const auto result = store->deskArrangement().applySetupPreset(preset);

        // A default result has no changes and no failures: skipped displays are not reported as
        // errors.
        EXPECT_EQ(result, DisplaySetupPresetApplyResult{});
        EXPECT_TRUE(modeSwitcher->switches.empty());
        EXPECT_EQ(deskModes(), desk);
        // Nothing was switched, so there is nothing to read again and no refresh starts.
        EXPECT_EQ(refreshesStarted(), refreshesBefore);
        EXPECT_EQ(status(), "적용할 해상도/주사율 변경이 없습니다. 비교 정보만 확인했습니다.");
    }
}

// A setup of three displays all switched away from it; one forward switch or undo fails.
struct DeskRollbackCase {
    const char* name;
    // Switches that must fail, by display and mode. An entry with a setup's mode breaks the way
    // forward, and one with the earlier mode breaks the undo.
    std::map<std::pair<DisplayID, std::string>, DisplayControlError> failures;
    // The full log in order: forward switches including the failing one, then the attempts to
    // undo.
    std::vector<std::pair<DisplayID, std::string>> expectedSwitches;
    // Targets still in their new mode at the end. A change that was undone moves to the
    // rolled-back list instead, so no target is in both.
    std::vector<std::string> appliedTargets;
    std::vector<std::string> rolledBackTargets;
    std::vector<std::string> rollbackFailureMessages;
    // The message of the one forward failure; failures while undoing are listed apart, above.
    std::string failureMessage;
    // The displays' modes afterwards, Left, Centre, Right.
    std::vector<std::string> finalModes;
    // True in the cases where a display stays switched. When the earlier modes are back in place,
    // what the store shows is still right and no refresh starts.
    bool refreshes = false;
    std::string korean;
    std::string english;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name when a
// test fails, instead of a dump of its bytes.
void PrintTo(const DeskRollbackCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to the existing fixture. WithParamInterface is used because DeskSetupsTest
// already derives from the GoogleTest base class, which TestWithParam would bring in a second
// time.
class DeskSetupRollbackTest : public DeskSetupsTest, public ::testing::WithParamInterface<DeskRollbackCase> {};

// Applies the setup twice with the same scripted failures: first in Korean with a full check of
// the result, then in English for the status line alone.
TEST_P(DeskSetupRollbackTest, AFailedSwitchUndoesTheEarlierOnesAndSaysWhatIsLeft) {
    const auto& c = GetParam();
    start({deskLeft(deskHigh), deskCentre(deskHigh), deskRight(deskHigh)});
    const auto studio = saveDesk("Studio");
    // Takes each display away from its saved deskHigh, so that all three need a switch and the
    // failing one can be first, second or third.
    changeDesk({deskLeft(deskLow), deskCentre(deskMid), deskRight(deskLow)});
    modeSwitcher->failures = c.failures;
    const auto journalBefore = store->state().recoveryJournal.value();
    const auto refreshesBefore = refreshesStarted();
    const int mutationsBefore = preferencesStore->mutationCount;

    const auto result = store->deskArrangement().applySetupPreset(studio);

    EXPECT_EQ(modeSwitcher->switches, c.expectedSwitches);
    // "L", "C" and "R" name the targets of Left, Centre and Right.
    const std::map<std::string, std::string> targets = {
        {"L", studio.targets[0].id}, {"C", studio.targets[1].id}, {"R", studio.targets[2].id}};
    // Target IDs are generated at the save and cannot be written into the case table, so letters
    // are translated here. An unknown letter makes at() throw.
    const auto named = [&](const std::vector<std::string>& letters) {
        std::vector<std::string> ids;
        for (const auto& letter : letters) ids.push_back(targets.at(letter));
        return ids;
    };
    EXPECT_EQ(deskChangeIDs(result.appliedChanges), named(c.appliedTargets));
    EXPECT_EQ(deskChangeIDs(result.rolledBackChanges), named(c.rolledBackTargets));
    // A single failure, since the first one ends the forward switches: displays after it are not
    // tried.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].message, c.failureMessage);
    EXPECT_EQ(result.failures[0].id, result.failures[0].change.id);
    std::vector<std::string> rollbackMessages;
    for (const auto& failure : result.rollbackFailures) rollbackMessages.push_back(failure.message);
    EXPECT_EQ(rollbackMessages, c.rollbackFailureMessages);

    const auto modes = deskModes();
    // IDs 2, 3 and 4 are Left, Centre and Right, the order used in finalModes.
    EXPECT_EQ((std::vector<std::string>{modes.at(2), modes.at(3), modes.at(4)}), c.finalModes);
    EXPECT_EQ(refreshesStarted(), refreshesBefore + (c.refreshes ? 1 : 0));
    EXPECT_EQ(status(), c.korean);
    // What a user sees is only the status line: no journal entry, no save.
    EXPECT_EQ(store->state().recoveryJournal.value(), journalBefore);
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);

    store->storedSettings().setLanguage(Language::english);
    modeSwitcher->failures.clear();
    // Puts the desk back to its state before the first pass. Where an undo failed, a display is
    // still in its saved mode and would need no switch, which would change the course of the
    // second pass.
    changeDesk({deskLeft(deskLow), deskCentre(deskMid), deskRight(deskLow)});
    modeSwitcher->failures = c.failures;
    modeSwitcher->switches.clear();
    (void)store->deskArrangement().applySetupPreset(studio);
    EXPECT_EQ(status(), c.english);
}

// Undoing runs backwards and goes on after a failure. In the last case Left and Centre are
// switched and Right fails; Centre cannot return to deskMid, but Left still returns to deskLow.
// That leaves deskLow, deskHigh, deskLow, with one screen reported as not restored.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeskSetupRollbackTest,
    ::testing::Values(DeskRollbackCase{"FirstSwitchFindsItsModeGone",
                                       {{{2, deskHigh.id}, DisplayControlError::modeNotFound()}},
                                       {{2, deskHigh.id}},
                                       {},
                                       {},
                                       {},
                                       deskModeGone,
                                       {deskLow.id, deskMid.id, deskLow.id},
                                       false,
                                       "Desk Profile 적용 실패 · 이전 화면 모드로 복원됨",
                                       "Desk Profile failed · previous display modes restored"},
                      DeskRollbackCase{"SecondFailsAndTheFirstIsRestored",
                                       {{{3, deskHigh.id}, DisplayControlError::displayService(1004)}},
                                       {{2, deskHigh.id}, {3, deskHigh.id}, {2, deskLow.id}},
                                       {},
                                       {"L"},
                                       {},
                                       deskSwitchFailed,
                                       {deskLow.id, deskMid.id, deskLow.id},
                                       false,
                                       "Desk Profile 적용 실패 · 이전 화면 모드로 복원됨",
                                       "Desk Profile failed · previous display modes restored"},
                      DeskRollbackCase{"SecondFailsAndTheFirstCannotBeRestored",
                                       {{{3, deskHigh.id}, DisplayControlError::modeNotFound()},
                                        {{2, deskLow.id}, DisplayControlError::displayService(1004)}},
                                       {{2, deskHigh.id}, {3, deskHigh.id}, {2, deskLow.id}},
                                       {"L"},
                                       {},
                                       {deskSwitchFailed},
                                       deskModeGone,
                                       {deskHigh.id, deskMid.id, deskLow.id},
                                       true,
                                       "Desk Profile 적용 실패: 1개 화면이 복원되지 않음",
                                       "Desk Profile failed: 1 screen was not restored"},
                      DeskRollbackCase{
                          "ThirdFailsAndOnlyTheFirstIsRestored",
                          {{{4, deskHigh.id}, DisplayControlError::modeNotFound()},
                           {{3, deskMid.id}, DisplayControlError::displayService(1004)}},
                          {{2, deskHigh.id}, {3, deskHigh.id}, {4, deskHigh.id}, {3, deskMid.id}, {2, deskLow.id}},
                          {"C"},
                          {"L"},
                          {deskSwitchFailed},
                          deskModeGone,
                          {deskLow.id, deskHigh.id, deskLow.id},
                          true,
                          "Desk Profile 적용 실패: 1개 화면이 복원되지 않음",
                          "Desk Profile failed: 1 screen was not restored"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo::test
