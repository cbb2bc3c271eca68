/*
 * Checks the environment the CLI commands run on: which displays it lists, how a failed brightness
 * read shows, which storage keys its stores use and how an unknown platform name is reported. The
 * fixture feeds its own variables to PlatformServices, and CLIEnvironment::production builds the
 * providers, controllers and stores from those services. The simulated world lives in a file in
 * the temporary folder, so a simulator command or a second backlight object changes what the
 * environment sees. Casts to the concrete classes let the tests read settings that the
 * environment's own members do not show. The last test runs the snapshot provider directly over a
 * fake platform.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/CLI/CLIResponse.h"
#include "Platform/Simulated/SimulatedBacklightPlatform.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/CLI/CLIDisplaySnapshotProvider.h"
#include "Services/CLI/CLIEnvironment.h"
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"
#include "Services/Gamma/GammaController.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/Fakes/FakeDisplayPlatform.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// The production environment over a fresh simulated default world (a built-in panel and two
// external monitors) and a fresh defaults folder.
class CLIEnvironmentTest : public ::testing::Test {
protected:
    // Must stay above `variables`, whose initialisers build their paths from it; members are
    // initialised in the order they are declared.
    test::TempDir dir;
    std::map<std::string, std::string> variables{
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", (dir / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
        {"XDG_DATA_HOME", (dir / "data").string()},
        {"HOME", (dir / "home").string()},
    };

    platform::PlatformServices services() {
        // The lookup answers from `variables` alone, so a name missing from the map reads as
        // unset, whatever the test process has in its own environment.
        auto result = platform::PlatformServices::production([this](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
        });
        EXPECT_TRUE(result.services) << result.error.value_or("");
        return *result.services;
    }

    // Runs one simulator command on this fixture's world: {"disconnect", "1"} becomes {"--world",
    // "<dir>/world.json", "disconnect", "1"}. A failed command is recorded as a test failure but
    // ends only this helper, not the test that called it.
    void simulate(std::vector<std::string> command) {
        command.insert(command.begin(), {"--world", (dir / "world.json").string()});
        const auto result = platform::sim::runSimulatedWorldCommand(command);
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    }

    static std::vector<DisplaySnapshot> displays(const CLIEnvironment& environment, bool includeBrightness) {
        return environment.displayProvider->activeCLIDisplays(*environment.brightnessController, includeBrightness);
    }
};

TEST_F(CLIEnvironmentTest, ReadsTheSimulatedWorldsThreeDisplaysWithoutModes) {
    const auto environment = CLIEnvironment::production(services());

    const auto withBrightness = displays(environment, true);
    ASSERT_EQ(withBrightness.size(), 3u);
    struct Expected {
        DisplayID id;
        const char* name;
        bool isMain;
        bool isBuiltin;
        std::optional<double> brightness;
        const char* identity;
    };
    // The identities show two forms. Display 2 has a serial number, so its identity goes straight
    // from the serial to "external". Displays 1 and 3 have none, so the name is added with hyphens
    // for spaces: "Ulvo Office 24" becomes "name-Ulvo-Office-24".
    const Expected expected[] = {
        {1, "Built-in Display", true, true, 0.75,
         "vendor-1552-model-41234-serial-missing-name-Built-in-Display-builtin"},
        {2, "Ulvo Reference 27", false, false, std::nullopt, "vendor-4268-model-41200-serial-808464432-external"},
        {3, "Ulvo Office 24", false, false, std::nullopt,
         "vendor-7789-model-23305-serial-missing-name-Ulvo-Office-24-external"},
    };
    for (std::size_t index = 0; index < 3; ++index) {
        const auto& snapshot = withBrightness[index];
        const auto& want = expected[index];
        EXPECT_EQ(snapshot.id, want.id);
        EXPECT_EQ(snapshot.name, want.name);
        EXPECT_EQ(snapshot.isMain, want.isMain) << want.name;
        EXPECT_EQ(snapshot.isBuiltin, want.isBuiltin) << want.name;
        // Comparing presence first, and stopping on a mismatch, makes it valid to dereference the
        // snapshot's brightness below.
        ASSERT_EQ(snapshot.hardwareBrightness.has_value(), want.brightness.has_value()) << want.name;
        if (want.brightness) {
            EXPECT_NEAR(*snapshot.hardwareBrightness, *want.brightness, 1e-6);
        }
        EXPECT_FALSE(snapshot.currentMode) << want.name;
        EXPECT_TRUE(snapshot.modes.empty()) << want.name;
        EXPECT_GT(snapshot.bounds.width, 0) << want.name;
        EXPECT_EQ(CLIResponse::Display::from(snapshot).identityRawValue, want.identity);
    }

    // Without the request nothing reads brightness; the rest is the same.
    auto withoutBrightness = displays(environment, false);
    ASSERT_EQ(withoutBrightness.size(), 3u);
    for (auto& snapshot : withoutBrightness) EXPECT_FALSE(snapshot.hardwareBrightness) << snapshot.name;
    // Only the first display had a brightness, so copying that one value over must make the two
    // lists equal. Any other difference caused by the flag would show in the comparison.
    withoutBrightness[0].hardwareBrightness = withBrightness[0].hardwareBrightness;
    EXPECT_EQ(withoutBrightness, withBrightness);
}

TEST_F(CLIEnvironmentTest, AFailedBrightnessReadKeepsTheDisplayAndDropsTheCachedService) {
    const auto world = services();
    const auto environment = CLIEnvironment::production(world);
    const auto controller = std::dynamic_pointer_cast<BacklightBrightnessController>(environment.brightnessController);
    ASSERT_TRUE(controller);

    // A successful read has to come first, because it is what puts display 1's service into the
    // cache. Without it the empty cache at the end would prove nothing.
    ASSERT_TRUE(displays(environment, true).front().hardwareBrightness);
    const auto service = controller->backlightCache()->cachedBacklight(1);
    ASSERT_TRUE(service);

    // A second backlight object on the same world file: the fault it sets reaches the
    // environment's controller through that file.
    platform::sim::SimulatedBacklightPlatform backlight{platform::sim::SimulatedWorldFile(dir / "world.json")};
    ASSERT_TRUE(backlight.setBacklightFaults(*service, 0xE00002BC, 0));
    const auto failed = displays(environment, true);
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed.front().name, "Built-in Display");
    // The failed read costs the display only its brightness; it stays in the list with its name.
    // Its cache entry is gone too, so a later read cannot pick up the failed service from there.
    EXPECT_FALSE(failed.front().hardwareBrightness);
    EXPECT_FALSE(controller->backlightCache()->cachedBacklight(1));
}

TEST_F(CLIEnvironmentTest, NoActiveDisplayGivesAnEmptyList) {
    // The default world holds displays 1 to 3, so these three commands leave none. They run before
    // the services are built, so the environment starts with no display.
    simulate({"disconnect", "1"});
    simulate({"disconnect", "2"});
    simulate({"disconnect", "3"});
    const auto environment = CLIEnvironment::production(services());
    EXPECT_TRUE(displays(environment, true).empty());
}

TEST_F(CLIEnvironmentTest, StoresShareTheApplicationsDefaultsUnderTheirOwnKeys) {
    const auto world = services();
    const auto environment = CLIEnvironment::production(world);

    const auto preferences = std::dynamic_pointer_cast<SettingsSuitePreferencesStore>(environment.preferencesStore);
    ASSERT_TRUE(preferences);
    // The three stores sit on the one settings suite the services carry, so only the keys keep
    // their data apart. The keys are spelled out because saved data is found by the exact string.
    EXPECT_EQ(preferences->configuration().defaults, world.settingsSuite);
    EXPECT_EQ(preferences->configuration().storageKey, "com.pelloran.ulvo.preferences.v1");
    EXPECT_EQ(preferences->configuration().legacyStorageKeys,
              std::vector<std::string>{"com.pelloran.quillane.preferences.v1"});

    const auto journal = std::dynamic_pointer_cast<SettingsSuiteRecoveryJournalStore>(environment.recoveryJournalStore);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->place().defaults, world.settingsSuite);
    EXPECT_EQ(journal->place().storageKey, "com.pelloran.ulvo.recoveryJournal.v1");
    EXPECT_EQ(journal->place().legacyStorageKeys, std::vector<std::string>{"com.pelloran.quillane.recoveryJournal.v1"});

    const auto rollback = std::dynamic_pointer_cast<SettingsSuiteDisplayDesiredStateRollbackStore>(
        environment.displayDesiredStateRollbackStore);
    ASSERT_TRUE(rollback);
    EXPECT_EQ(rollback->configuration().defaults, world.settingsSuite);
    EXPECT_EQ(rollback->configuration().storageKey, "com.pelloran.ulvo.displayDesiredState.rollback.v1");

    // These three are only checked for being set; none is called here.
    EXPECT_TRUE(environment.standardOutput);
    EXPECT_TRUE(environment.standardError);
    EXPECT_TRUE(environment.clock);
}

TEST_F(CLIEnvironmentTest, EachEnvironmentHasItsOwnGammaGateStartingAtZero) {
    const auto world = services();
    // The environment is a temporary that is gone after this statement; the cast pointer keeps its
    // gamma controller alive. Both environments come from the same services, so a counter shared
    // through them would show up below.
    const auto first = std::dynamic_pointer_cast<GammaController>(CLIEnvironment::production(world).gammaController);
    const auto second = std::dynamic_pointer_cast<GammaController>(CLIEnvironment::production(world).gammaController);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->tableSize(), 256);
    EXPECT_EQ(first->currentOperationGeneration(), 0u);
    // Moves the first controller's generation from 0 to 1. The second must stay at 0, or one
    // environment could invalidate work pending in another.
    first->invalidatePendingOperations();
    EXPECT_EQ(first->currentOperationGeneration(), 1u);
    EXPECT_EQ(second->currentOperationGeneration(), 0u);
}

TEST_F(CLIEnvironmentTest, AnUnknownPlatformIsAReasonNotAnEnvironment) {
    const char* previous = std::getenv("ULVO_PLATFORM");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("ULVO_PLATFORM", "bogus", 1);
    // This form takes no services, so the test has to change the real process variable instead of
    // the fixture's map.
    const auto result = CLIEnvironment::production();
    // Put back before the assertions: a failing ASSERT returns at once and would leave "bogus" set
    // for later tests in the same process.
    if (saved) {
        ::setenv("ULVO_PLATFORM", saved->c_str(), 1);
    } else {
        ::unsetenv("ULVO_PLATFORM");
    }
    EXPECT_FALSE(result.environment);
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error->find("bogus"), std::string::npos) << *result.error;
}

TEST(CLIDisplaySnapshotProvider, NamesDisplaysTheScreenListDoesNotNameAndReadsNoModes) {
    auto platform = std::make_shared<test::FakeDisplayPlatform>();
    platform->displays = {
        test::fakeDisplay(7, 1, 2, 3, true, true, {0, 0, 1440, 900}),
        test::fakeDisplay(8, 4, 5, 0, false, false, {1440, 0, 1920, 1080}),
        test::fakeDisplay(9, 6, 7, 8, false, false),
    };
    // Display 7 is given a current mode so that its absence from the snapshot shows the provider
    // did not ask, not that there was none.
    platform->displays[0].currentMode = test::platformMode(1, 1440, 900, 2880, 1800, 60);
    // Only display 9 has a screen name; a name for a number that is not listed changes nothing.
    platform->screenList = {{9, "Named Screen", {}, 1.0}, {42, "Elsewhere", {}, 1.0}};
    test::FakeBrightnessController brightness;
    // Displays 8 and 9 have no level, so their brightness cannot be read, yet they must still be
    // listed.
    brightness.levels = {{7, 0.5}};
    brightness.writesForbidden = true;
    CLIDisplaySnapshotProvider provider(platform);

    const auto snapshots = provider.activeCLIDisplays(brightness, true);
    ASSERT_EQ(snapshots.size(), 3u);
    // Displays 7 and 8 have no screen name. The built-in one gets a fixed name, the other one is
    // named by its number.
    EXPECT_EQ(snapshots[0].name, "Built-in Display");
    EXPECT_EQ(snapshots[1].name, "Display 8");
    EXPECT_EQ(snapshots[2].name, "Named Screen");
    EXPECT_EQ(snapshots[0].hardwareBrightness, 0.5);
    EXPECT_FALSE(snapshots[1].hardwareBrightness);
    EXPECT_EQ(snapshots[0].bounds.width, 1440);
    EXPECT_EQ(snapshots[1].vendorNumber, 4u);
    EXPECT_EQ(snapshots[1].serialNumber, 0u);
    EXPECT_FALSE(snapshots[0].currentMode);
    EXPECT_TRUE(platform->modeReads().empty());
    // One read for each display, including the two that have no level to give.
    EXPECT_EQ(brightness.reads().size(), 3u);

    const auto readsBefore = brightness.reads().size();
    EXPECT_EQ(provider.activeCLIDisplays(brightness, false).size(), 3u);
    EXPECT_EQ(brightness.reads().size(), readsBefore);

    // When the display list itself fails, the caller gets an empty list, the same answer as for no
    // active displays.
    platform->listError = 1001;
    EXPECT_TRUE(provider.activeCLIDisplays(brightness, true).empty());
}

} // namespace
} // namespace ulvo
