// The command line on GNOME, against real mutter (headless, two virtual monitors): GNOME gives
// other programs no colour tables, so a safe preset or work mode reaches no display, and the text
// output names each display with that reason, in English like the rest of it. Skipped where mutter
// is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Support/RealMutter.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using test::RealMutter;

// GNOME's refusal as the English text output says it after a display's name.
constexpr const char* gnomeRefusalInEnglish =
    "Could not change the screen settings: software colour unavailable: GNOME gives other programs no colour "
    "tables (its own Night Light uses them), so Ulvo's software colour adjustments are not available in a GNOME "
    "session; use Night Light or a colour profile in GNOME's settings (code 1006)";

class GnomeSafeApplyEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (RealMutter::unavailableReason(RealMutter::Kind::headless)) return;
        folder_ = new test::TempDir();
        mutter_ = new RealMutter(folder_->path(), RealMutter::Kind::headless);
    }
    static void TearDownTestSuite() {
        delete mutter_;
        mutter_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        if (const auto reason = RealMutter::unavailableReason(RealMutter::Kind::headless)) GTEST_SKIP() << *reason;
        ASSERT_FALSE(mutter_->failure()) << *mutter_->failure();
        std::filesystem::create_directories(dir / "sys");
        // Safe apply runs only with URL and D-Bus automation on.
        auto opened = platform::JSONFileSettingsSuite::open(
            std::string(platform::JSONFileSettingsSuite::standardSuiteName), dir / "defaults");
        ASSERT_TRUE(opened.defaults);
        auto store = SettingsSuitePreferencesStore::production(
            std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults)), nullptr);
        ASSERT_TRUE(
            store.mutateLatest([](Preferences& preferences) { preferences.urlPresetAutomationEnabled = true; }));
    }

    test::CommandResult cli(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {ULVO_EXECUTABLE, "cli"});
        const std::map<std::string, std::string> environment{
            {"ULVO_PLATFORM", "gnome"},
            {"DBUS_SESSION_BUS_ADDRESS", mutter_->busAddress()},
            {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
            // An empty kernel tree: the monitors are mutter's virtual ones, not this machine's.
            {"ULVO_SYSFS_ROOT", (dir / "sys").string()},
            {"TMPDIR", dir.path().string()},
            {"XDG_RUNTIME_DIR", dir.path().string()},
            {"XDG_STATE_HOME", (dir / "state").string()},
            {"XDG_CONFIG_HOME", (dir / "config").string()},
            {"WAYLAND_DISPLAY", ""},
            {"DISPLAY", ""}};
        return test::runCommand(arguments, environment);
    }

    test::TempDir dir;

private:
    static inline test::TempDir* folder_ = nullptr;
    static inline RealMutter* mutter_ = nullptr;
};

TEST_F(GnomeSafeApplyEndToEnd, EachDisplayGnomeRefusesIsNamedWithItsReason) {
    // The JSON result names the displays (as the text does) and keeps the messages as recorded.
    const auto json = cli({"apply-safe-preset", "night", "--all-visible", "--json"});
    ASSERT_EQ(json.exitStatus, 3) << json.standardError;
    const auto failed = nlohmann::json::parse(json.standardOutput)["result"]["applied"]["failed"];
    ASSERT_EQ(failed.size(), 2u) << json.standardOutput;
    const std::string first = failed[0]["name"];
    const std::string second = failed[1]["name"];
    const std::string firstID = std::to_string(failed[0]["id"].get<unsigned>());

    struct CommandCase {
        std::vector<std::string> arguments;
        std::string standardError;
    };
    const CommandCase cases[] = {
        {{"apply-safe-preset", "night", "--display", firstID},
         "Some displays failed: " + first + "\n" + first + ": " + gnomeRefusalInEnglish + "\n"},
        {{"apply-safe-scene", "work", "--all-visible"},
         "Some displays failed: " + first + ", " + second + "\n" + first + ": " + gnomeRefusalInEnglish + "\n" +
             second + ": " + gnomeRefusalInEnglish + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const auto result = cli(c.arguments);
        EXPECT_EQ(result.exitStatus, 3);
        EXPECT_EQ(result.standardError, c.standardError);
        EXPECT_EQ(result.standardOutput, "") << "no display was applied";
    }
}

} // namespace
} // namespace ulvo
