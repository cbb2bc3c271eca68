// Confirm or revert of mode switches and arrangements: the store's flow down to a desktop that
// stores configurations apart from the session's (as GNOME does; only an arrangement is stored
// for the next login, a mode switch lasts while Ulvo runs), through the real display
// manager, origin configurator and shared display list over a recording desktop.

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Layout/DisplayLayoutRestoreResult.h"
#include "Models/MainWindow/Display/ResolutionCard.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/Displays/DisplayManager.h"
#include "Services/Displays/DisplayOriginConfigurator.h"
#include "Support/Fakes/FakeDisplayConfigurationBackend.h"
#include "Services/DisplayStore/DeskArrangement.h"

namespace ulvo::test {
namespace {

using ConfirmLifetime = platform::DesiredConfigurationLifetime;

platform::SnapshotMode confirmTestMode(std::int32_t number, std::int64_t width, std::int64_t height, bool preferred) {
    platform::SnapshotMode mode;
    mode.number = number;
    mode.pixelWidth = width;
    mode.pixelHeight = height;
    mode.refreshRate = 60;
    mode.preferred = preferred;
    return mode;
}

// A panel, primary at the origin, and a monitor of two modes to its right, on a desktop that
// keeps a stored configuration for the next login.
platform::DisplayConfigurationSnapshot confirmTestDesktop() {
    platform::DisplayConfigurationSnapshot snapshot;
    snapshot.storesConfigurations = true;
    snapshot.generation = 1;
    platform::SnapshotOutput panel;
    panel.display = 10;
    panel.connector = "eDP-1";
    panel.builtin = true;
    panel.primary = true;
    panel.enabled = true;
    panel.modes = {confirmTestMode(1, 1920, 1200, true)};
    panel.currentMode = 0;
    platform::SnapshotOutput monitor;
    monitor.display = 20;
    monitor.connector = "DP-1";
    monitor.enabled = true;
    monitor.modes = {confirmTestMode(11, 2560, 1440, true), confirmTestMode(12, 1280, 720, false)};
    monitor.currentMode = 0;
    monitor.x = 1920;
    snapshot.outputs = {panel, monitor};
    return snapshot;
}

// A desktop that offers some modes only at some scales (as GNOME does): the monitor shows
// 1920x1080 at scale 2 ("960 × 540"), and its 1280x720 only at scale 1.
platform::DisplayConfigurationSnapshot confirmTestScaledDesktop() {
    auto snapshot = confirmTestDesktop();
    snapshot.layoutMustTouch = true;
    auto& monitor = snapshot.outputs[1];
    monitor.modes = {confirmTestMode(11, 1920, 1080, true), confirmTestMode(12, 1280, 720, false)};
    monitor.modes[0].supportedScales = {1, 2};
    monitor.modes[1].supportedScales = {1};
    monitor.scale = 2;
    return snapshot;
}

// Two outputs without a primary, as sway has them: the main one is the output at the layout's
// origin. HEADLESS-1 (1920x1080) stands right of HEADLESS-2 (1280x720).
platform::DisplayConfigurationSnapshot confirmTestSwappedDesktop() {
    platform::DisplayConfigurationSnapshot snapshot;
    for (const auto& [display, connector, width, height, x] :
         {std::tuple<platform::DisplayID, const char*, std::int64_t, std::int64_t, std::int32_t>{30, "HEADLESS-1", 1920,
                                                                                                  1080, 1280},
          {40, "HEADLESS-2", 1280, 720, 0}}) {
        platform::SnapshotOutput output;
        output.display = display;
        output.connector = connector;
        output.enabled = true;
        output.modes = {confirmTestMode(display, width, height, true)};
        output.currentMode = 0;
        output.x = x;
        snapshot.outputs.push_back(output);
    }
    return snapshot;
}

// Each configuration applied since `from`, laid over the desktop as `start` showed it, as
// "<connector> x,y" per output in the snapshot's order; with `overlaps`, each whose outputs
// overlap one another.
struct AppliedLayouts {
    std::vector<std::vector<std::string>> positions;
    std::vector<std::size_t> overlapping;
};
AppliedLayouts confirmTestAppliedLayouts(platform::DisplayConfigurationSnapshot start,
                                         const std::vector<platform::DesiredDisplayConfiguration>& applied,
                                         std::size_t from) {
    AppliedLayouts layouts;
    for (std::size_t index = from; index < applied.size(); ++index) {
        std::vector<std::string> positions;
        std::vector<std::array<std::int64_t, 4>> rectangles;
        for (auto& output : start.outputs) {
            if (const auto* wanted = applied[index].output(output.display)) {
                output.x = static_cast<std::int32_t>(wanted->x);
                output.y = static_cast<std::int32_t>(wanted->y);
                if (wanted->mode)
                    for (std::size_t mode = 0; mode < output.modes.size(); ++mode)
                        if (output.modes[mode] == *wanted->mode) output.currentMode = mode;
                output.scale = wanted->scale;
            }
            const auto size = platform::snapshotLayoutSize(output, output.modes[*output.currentMode]);
            positions.push_back(output.connector + " " + std::to_string(output.x) + "," + std::to_string(output.y));
            rectangles.push_back({output.x, output.y, output.x + size.width, output.y + size.height});
        }
        for (std::size_t a = 0; a < rectangles.size(); ++a)
            for (std::size_t b = a + 1; b < rectangles.size(); ++b)
                if (rectangles[a][0] < rectangles[b][2] && rectangles[b][0] < rectangles[a][2] &&
                    rectangles[a][1] < rectangles[b][3] && rectangles[b][1] < rectangles[a][3] &&
                    std::find(layouts.overlapping.begin(), layouts.overlapping.end(), index) ==
                        layouts.overlapping.end())
                    layouts.overlapping.push_back(index);
        layouts.positions.push_back(std::move(positions));
    }
    return layouts;
}

// The store reads displays as the fixture scripts them, and changes them through the real display
// manager over the shared display list.
class ConfirmTestDisplayManager final : public DisplayManaging {
public:
    ConfirmTestDisplayManager(std::shared_ptr<FakeDisplayManager> reads, std::shared_ptr<DisplayManager> changes)
        : reads_(std::move(reads)), changes_(std::move(changes)) {}
    std::vector<DisplaySnapshot> activeDisplays(BrightnessControlling& brightness,
                                                const DisplaySnapshotRequest& request) override {
        return reads_->activeDisplays(brightness, request);
    }
    std::map<DisplayID, std::string> screenNamesByDisplayID() override { return {}; }
    std::optional<DisplayControlError> setMode(const DisplayModeSnapshot& mode, DisplayID displayID) override {
        return changes_->setMode(mode, displayID);
    }
    std::optional<DisplayControlError> keepAppliedConfiguration() override {
        return changes_->keepAppliedConfiguration();
    }

private:
    std::shared_ptr<FakeDisplayManager> reads_;
    std::shared_ptr<DisplayManager> changes_;
};

class DisplayConfigurationConfirmTest : public DisplayStoreFixture {
public:
    // Public: the table of cases below ends each prompt through the fixture.
    std::shared_ptr<FakeDisplayConfigurationBackend> desktop = std::make_shared<FakeDisplayConfigurationBackend>();
    std::shared_ptr<platform::SnapshotDisplayPlatform> platform;
    std::shared_ptr<DisplayManager> manager;
    std::shared_ptr<DisplayStore> store;

    void SetUp() override {
        desktop->setSnapshot(confirmTestDesktop());
        platform = std::make_shared<platform::SnapshotDisplayPlatform>(desktop);
        manager = std::make_shared<DisplayManager>(platform);
        preferencesStore->stored.language = Language::korean;
        showDesktop();
        auto deps = dependencies();
        deps.displayManager = std::make_shared<ConfirmTestDisplayManager>(displayManager, manager);
        deps.displayOriginConfigurator = std::make_shared<DisplayOriginConfigurator>(platform);
        store = DisplayStore::make(std::move(deps));
        finishFullRefreshes();
    }

    // The fixture's displays become what the desktop shows now, as a refresh would read them.
    void showDesktop() {
        DisplaySnapshotRequest request;
        request.includeModes = true;
        displayManager->displays = manager->activeDisplays(*brightnessController, request);
    }
    // The store reads the displays again, as after the desktop's change notice.
    void refresh() {
        showDesktop();
        store->refresh(RefreshIntent::explicitUserRefresh);
        finishFullRefreshes();
    }

    DisplayModeSnapshot monitorMode(std::int64_t pixelWidth) const {
        for (const auto& display : store->state().displays.value())
            if (display.id == 20)
                for (const auto& mode : display.modes)
                    if (mode.pixelWidth == pixelWidth) return mode;
        ADD_FAILURE() << "no mode " << pixelWidth << " wide";
        return {};
    }
    std::int64_t shownMonitorWidth() const {
        const auto& snapshot = desktop->readSnapshot().snapshot;
        const auto& monitor = snapshot.outputs[1];
        return monitor.modes[*monitor.currentMode].pixelWidth;
    }
    std::vector<ConfirmLifetime> lifetimes() const {
        std::vector<ConfirmLifetime> result;
        for (const auto& desired : desktop->applied()) result.push_back(desired.lifetime);
        return result;
    }
    const std::optional<RecentChangeRecoveryPrompt>& prompt() const {
        return store->state().recentChangeRecoveryPrompt.value();
    }
    const std::string& status() const { return store->state().statusMessage.value(); }

    // The monitor switched to 1280x720 through the store, as the Display page does.
    void switchMonitorDown() {
        store->setMode(monitorMode(1280), 20);
        refresh();
    }
};

TEST_F(DisplayConfigurationConfirmTest,
       AModeSwitchLastsForTheSessionNeverStoredForTheNextLoginAndIsUndoneToTheEarlierMode) {
    switchMonitorDown();
    EXPECT_EQ(shownMonitorWidth(), 1280);
    EXPECT_EQ(lifetimes(), (std::vector<ConfirmLifetime>{ConfirmLifetime::session}));
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->message, "디스플레이 20의 해상도 변경을 이전 화면 구성으로 되돌립니다.");
    EXPECT_TRUE(prompt()->undoesDisplayConfiguration) << "its undo button says it puts the configuration back";
    const auto& journal = store->state().recoveryJournal.value().entries;
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front().actionTitle, "해상도");
    EXPECT_EQ(journal.front().summary, prompt()->message);

    // The countdown runs out: the prompt shrinks, undo is still offered, and the mode is not
    // stored for the next login (it lasts while Ulvo runs).
    queue->advance(8.1);
    EXPECT_EQ(lifetimes(), (std::vector<ConfirmLifetime>{ConfirmLifetime::session}));
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->presentation, RecentChangeRecoveryPromptPresentation::condensed);

    // Undo puts the earlier mode back, for the session too.
    EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(prompt()->id));
    EXPECT_EQ(shownMonitorWidth(), 2560);
    EXPECT_EQ(lifetimes(), (std::vector<ConfirmLifetime>{ConfirmLifetime::session, ConfirmLifetime::session}));
    EXPECT_FALSE(prompt().has_value());
    EXPECT_EQ(status(), "방금 변경을 되돌렸습니다: 디스플레이 20");
    EXPECT_EQ(journal.front().actionTitle, "되돌리기");
    EXPECT_EQ(journal.front().detail, "이전 화면 구성으로 되돌렸습니다.");
}

TEST_F(DisplayConfigurationConfirmTest, EveryWayAPromptEndsLeavesTheModeForTheSessionOrPutsTheEarlierModeBack) {
    struct Case {
        const char* name;
        std::function<void(DisplayConfigurationConfirmTest&)> end;
        std::vector<ConfirmLifetime> applied;
        std::int64_t shownWidth;
    };
    using L = ConfirmLifetime;
    const Case cases[] = {
        {"dismissed: stays for the session",
         [](auto& test) { test.store->recentChanges().clearRecentChangeRecoveryPrompt(test.prompt()->id); },
         {L::session},
         1280},
        {"undone during the countdown: the earlier mode for the session, nothing stored",
         [](auto& test) { EXPECT_TRUE(test.store->recentChanges().undoRecentChangeRecoveryPrompt(test.prompt()->id)); },
         {L::session, L::session},
         2560},
        {"replaced by another change's prompt: stays for the session",
         [](auto& test) {
             test.store->recentChanges().publishRecentChangeRecoveryPrompt(
                 test.store->state().displays.value(), "색상 조정", RecoveryJournalStatus::applied, std::nullopt);
         },
         {L::session},
         1280},
        {"another switch: for the session too",
         [](auto& test) {
             test.store->setMode(test.monitorMode(2560), 20);
             test.refresh();
         },
         {L::session, L::session},
         2560},
        {"a stale undo changes nothing",
         [](auto& test) { EXPECT_FALSE(test.store->recentChanges().undoRecentChangeRecoveryPrompt(UUID::random())); },
         {L::session},
         1280},
    };
    const auto start = confirmTestDesktop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->setSnapshot(start);
        store->recentChanges().clearRecentChangeRecoveryPrompt(std::nullopt);
        refresh();
        const auto before = desktop->applied().size();

        switchMonitorDown();
        ASSERT_TRUE(prompt().has_value());
        c.end(*this);
        const auto all = lifetimes();
        EXPECT_EQ(std::vector<ConfirmLifetime>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.applied);
        EXPECT_EQ(shownMonitorWidth(), c.shownWidth);
    }
}

TEST_F(DisplayConfigurationConfirmTest, ARestoredArrangementIsTriedForTheSessionAndUndoMovesTheDisplayBack) {
    store->deskArrangement().saveProtectedDisplayLayout();
    // Moved elsewhere (by the desktop's own settings): below the panel.
    auto moved = desktop->readSnapshot().snapshot;
    moved.outputs[1].x = 0;
    moved.outputs[1].y = 1200;
    ++*moved.generation;
    desktop->setSnapshot(moved);
    refresh();

    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();
    ASSERT_EQ(result.restored.size(), 1u);
    refresh();
    EXPECT_EQ(desktop->readSnapshot().snapshot.outputs[1].x, 1920);
    EXPECT_EQ(lifetimes(), (std::vector<ConfirmLifetime>{ConfirmLifetime::session}));
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->message, "디스플레이 20의 화면 배치 변경을 이전 화면 구성으로 되돌립니다.");
    EXPECT_TRUE(prompt()->undoesDisplayConfiguration);

    EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(prompt()->id));
    EXPECT_EQ(desktop->readSnapshot().snapshot.outputs[1].x, 0);
    EXPECT_EQ(desktop->readSnapshot().snapshot.outputs[1].y, 1200);
    EXPECT_EQ(lifetimes(), (std::vector<ConfirmLifetime>{ConfirmLifetime::session, ConfirmLifetime::session}));
}

TEST_F(DisplayConfigurationConfirmTest, ARestoredArrangementIsStoredForTheNextLoginOnceTheCountdownRunsOut) {
    store->deskArrangement().saveProtectedDisplayLayout();
    auto moved = desktop->readSnapshot().snapshot;
    moved.outputs[1].x = 0;
    moved.outputs[1].y = 1200;
    ++*moved.generation;
    desktop->setSnapshot(moved);
    refresh();
    ASSERT_EQ(store->deskArrangement().restoreProtectedDisplayLayout().restored.size(), 1u);
    refresh();
    queue->advance(8.1);
    EXPECT_EQ(lifetimes(), (std::vector<ConfirmLifetime>{ConfirmLifetime::session, ConfirmLifetime::permanent}));
    EXPECT_EQ(desktop->readSnapshot().snapshot.outputs[1].x, 1920);
}

TEST_F(DisplayConfigurationConfirmTest, UlvoEndingInsideTheCountdownStoresARestoredArrangementButNoModeSwitch) {
    store->deskArrangement().saveProtectedDisplayLayout();
    auto moved = desktop->readSnapshot().snapshot;
    moved.outputs[1].x = 0;
    moved.outputs[1].y = 1200;
    ++*moved.generation;
    desktop->setSnapshot(moved);
    refresh();
    ASSERT_EQ(store->deskArrangement().restoreProtectedDisplayLayout().restored.size(), 1u);
    refresh();
    // Quit three seconds into the prompt's eight: the arrangement is stored for the next login
    // now, once, and the countdown no longer matters.
    queue->advance(3);
    ASSERT_TRUE(prompt().has_value());
    store->settleBeforeEnding();
    EXPECT_EQ(lifetimes(), (std::vector<ConfirmLifetime>{ConfirmLifetime::session, ConfirmLifetime::permanent}));
    EXPECT_EQ(desktop->readSnapshot().snapshot.outputs[1].x, 1920);
    queue->advance(8);
    store->settleBeforeEnding();
    EXPECT_EQ(lifetimes(), (std::vector<ConfirmLifetime>{ConfirmLifetime::session, ConfirmLifetime::permanent}));

    // A mode switch inside its countdown lasts only while Ulvo runs: ending stores nothing.
    const auto before = desktop->applied().size();
    switchMonitorDown();
    queue->advance(3);
    store->settleBeforeEnding();
    const auto all = lifetimes();
    EXPECT_EQ(std::vector<ConfirmLifetime>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (std::vector<ConfirmLifetime>{ConfirmLifetime::session}));
}

TEST_F(DisplayConfigurationConfirmTest, AKeepTheDesktopRefusesIsSaidAndTheChangeStaysForTheSession) {
    store->deskArrangement().saveProtectedDisplayLayout();
    auto moved = desktop->readSnapshot().snapshot;
    moved.outputs[1].x = 0;
    moved.outputs[1].y = 1200;
    ++*moved.generation;
    desktop->setSnapshot(moved);
    refresh();
    ASSERT_EQ(store->deskArrangement().restoreProtectedDisplayLayout().restored.size(), 1u);
    refresh();
    desktop->scriptApplyResults({{platform::DisplayErrorCode::cannotComplete,
                                  "GNOME did not answer in time; check the displays and try again", false}});
    queue->advance(8);
    EXPECT_EQ(status(),
              "화면 설정을 변경하지 못했습니다: GNOME did not answer in time; check the displays and try again (코드 "
              "1004)");
    EXPECT_EQ(desktop->readSnapshot().snapshot.outputs[1].x, 1920);
    // Undo is still offered and moves the display back.
    ASSERT_TRUE(prompt().has_value());
    EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(prompt()->id));
    EXPECT_EQ(desktop->readSnapshot().snapshot.outputs[1].y, 1200);
}

// Undo of a switch that changed the monitor's scale gives back the mode at the scale it was shown
// at, and that mode at that scale stays offered afterwards, so the user can go back later too.
TEST_F(DisplayConfigurationConfirmTest, AModeSwitchThatChangedTheScaleIsUndoneToTheModeAndScaleShownBefore) {
    const auto shownMonitor = [this] {
        const auto snapshot = desktop->readSnapshot().snapshot;
        const auto& monitor = snapshot.outputs[1];
        return std::pair(monitor.modes[*monitor.currentMode].pixelWidth, monitor.scale);
    };
    const auto monitorDisplay = [this] {
        for (const auto& display : store->state().displays.value())
            if (display.id == 20) return display;
        ADD_FAILURE() << "the monitor is not listed";
        return DisplaySnapshot{};
    };
    const auto switchTo1280 = [&] {
        desktop->setSnapshot(confirmTestScaledDesktop());
        refresh();
        ASSERT_EQ(ResolutionCard::resolutionLabel(*monitorDisplay().currentMode), "960 × 540");
        store->setMode(monitorMode(1280), 20);
        refresh();
        ASSERT_EQ(shownMonitor(), std::pair(std::int64_t{1280}, 1.0)) << "the only scale GNOME takes for it";
    };
    struct Case {
        const char* name;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"undone during the countdown",
         [&] { EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(prompt()->id)); }},
        {"undone once the countdown has run out",
         [&] {
             queue->advance(8.1);
             EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(prompt()->id));
         }},
        {"kept, then the earlier mode picked among the chips",
         [&] {
             store->recentChanges().clearRecentChangeRecoveryPrompt(prompt()->id);
             const auto display = monitorDisplay();
             const auto card = ResolutionCard::make(display.currentMode, display.modes, "960 × 540", Language::korean);
             EXPECT_NE(std::find(card.optionLabels.begin(), card.optionLabels.end(), "960 × 540"),
                       card.optionLabels.end());
             ASSERT_TRUE(card.pendingMode.has_value());
             store->setMode(*card.pendingMode, 20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->recentChanges().clearRecentChangeRecoveryPrompt(std::nullopt);
        ASSERT_NO_FATAL_FAILURE(switchTo1280());
        ASSERT_TRUE(prompt().has_value());
        const auto before = desktop->applied().size();
        c.answer();
        EXPECT_EQ(desktop->applied().size(), before + 1) << "one configuration: the mode with its scale";
        EXPECT_EQ(shownMonitor(), std::pair(std::int64_t{1920}, 2.0)) << status();
        refresh();
        EXPECT_EQ(ResolutionCard::resolutionLabel(*monitorDisplay().currentMode), "960 × 540");
    }
}

// Restore Layout and its undo each send one configuration that holds every output's final
// position: the outputs never pass through an arrangement that stacks them, and undo sends the
// arrangement the desktop showed before the restore.
TEST_F(DisplayConfigurationConfirmTest, RestoreAndItsUndoSendOneConfigurationEachAndNoneOverlaps) {
    auto protectedLayout = confirmTestSwappedDesktop();
    protectedLayout.outputs[0].x = 0;
    protectedLayout.outputs[1].x = 1920;
    desktop->setSnapshot(protectedLayout);
    refresh();
    store->deskArrangement().saveProtectedDisplayLayout();
    // Swapped from outside, as `swaymsg output ... pos` does.
    const auto swapped = confirmTestSwappedDesktop();
    desktop->setSnapshot(swapped);
    refresh();
    const auto before = desktop->applied().size();

    ASSERT_EQ(store->deskArrangement().restoreProtectedDisplayLayout().restored.size(), 2u) << status();
    refresh();
    ASSERT_TRUE(prompt().has_value());
    EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(prompt()->id)) << status();

    const auto layouts = confirmTestAppliedLayouts(swapped, desktop->applied(), before);
    EXPECT_EQ(layouts.positions, (std::vector<std::vector<std::string>>{{"HEADLESS-1 0,0", "HEADLESS-2 1920,0"},
                                                                      {"HEADLESS-1 1280,0", "HEADLESS-2 0,0"}}));
    EXPECT_TRUE(layouts.overlapping.empty());
    const auto shown = desktop->readSnapshot().snapshot;
    EXPECT_EQ(shown.outputs[0].x, 1280);
    EXPECT_EQ(shown.outputs[1].x, 0);
}

} // namespace
} // namespace ulvo::test
