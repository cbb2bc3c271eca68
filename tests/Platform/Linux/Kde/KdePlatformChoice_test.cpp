// KDE Plasma is chosen where the compositor offers KDE's output management, and forced with
// ULVO_PLATFORM=kde; the services chosen answer from KDE's devices and refuse colour tables with
// KDE's reason.

#include <gtest/gtest.h>

#include <map>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/Linux/Wayland/WaylandTestCompositor.h"
#include "Platform/PlatformErrors.h"
#include "Platform/PlatformServices.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

// The table fixes who wins when several backends could serve. With nothing requested, GNOME's
// service beats KDE, a wlroots output manager beats KDE, and KDE needs a Wayland session. A
// requested backend is taken without that ranking, but KDE still has to offer its output
// management.
TEST(KdePlatformChoiceTest, KdeIsChosenOnWaylandWhereItsOutputManagementIsOffered) {
    struct KdeChoiceCase {
        const char* name;
        std::optional<std::string> requested;
        bool kdeOutputs;
        bool wlrootsOutputs;
        bool gnomeService;
        bool waylandSession;
        // No value means that the choice must fail with an error.
        std::optional<PlatformBackend> backend;
    };
    const std::vector<KdeChoiceCase> cases{
        {"unset, Plasma on Wayland", std::nullopt, true, false, false, true, PlatformBackend::kde},
        {"unset, Plasma on X11 keeps RandR and its colour tables", std::nullopt, true, false, false, false,
         PlatformBackend::linuxDesktop},
        {"unset, a wlroots output manager beside KDE's", std::nullopt, true, true, false, true,
         PlatformBackend::wayland},
        {"unset, GNOME's service answers first", std::nullopt, true, false, true, true, PlatformBackend::gnome},
        {"unset, neither", std::nullopt, false, false, false, true, PlatformBackend::wayland},
        {"forced", "kde", true, true, false, true, PlatformBackend::kde},
        {"forced without KDE's output management", "kde", false, false, false, true, std::nullopt},
        {"another backend forced beside KDE", "wayland", true, false, false, true, PlatformBackend::wayland},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The probes are functions that read the current case by reference, so they are built anew
        // in each round and used before it ends.
        PlatformBackendProbes probes;
        probes.waylandSession = [&] { return testCase.waylandSession; };
        probes.linuxAvailable = [] { return true; };
        probes.gnomeDisplayService = [&] { return testCase.gnomeService; };
        probes.wlrootsOutputManagement = [&] { return testCase.wlrootsOutputs; };
        probes.kdeOutputManagement = [&] { return testCase.kdeOutputs; };
        const auto choice = choosePlatformBackend(testCase.requested, probes);
        EXPECT_EQ(choice.backend, testCase.backend);
        // A choice holds either a backend or an error, never both and never neither.
        EXPECT_EQ(choice.error.has_value(), !testCase.backend.has_value());
    }
    PlatformBackendProbes none;
    none.kdeOutputManagement = [] { return false; };
    const auto refused = choosePlatformBackend("kde", none);
    ASSERT_TRUE(refused.error.has_value());
    // The message has to name the protocol that was looked for and the variable that selects the
    // compositor, so that a user can tell which of the two to check.
    EXPECT_NE(refused.error->find("kde_output_management_v2"), std::string::npos) << *refused.error;
    EXPECT_NE(refused.error->find("WAYLAND_DISPLAY"), std::string::npos) << *refused.error;
    // An unknown name is refused with a message that quotes the accepted spelling. No probe is set
    // here.
    const auto unknown = choosePlatformBackend("plasma", PlatformBackendProbes{});
    ASSERT_TRUE(unknown.error.has_value());
    EXPECT_NE(unknown.error->find("\"kde\""), std::string::npos) << *unknown.error;
    EXPECT_STREQ(platformBackendName(PlatformBackend::kde), "kde");
}

class KdePlatformServicesTest : public ::testing::Test {
protected:
    // Builds the services from a made-up environment instead of the process's own. The bus and
    // sysfs paths lead to names that nothing here creates, so a desktop running on the test
    // machine can't answer in place of the test compositor.
    PlatformServicesResult production(const std::string& requested) {
        const std::map<std::string, std::string> variables{
            {"ULVO_PLATFORM", requested},
            {"WAYLAND_DISPLAY", (folder / "kde-choice").string()},
            {"ULVO_DEFAULTS_DIR", (folder / "defaults").string()},
            {"XDG_DATA_HOME", (folder / "data").string()},
            {"HOME", folder.path().string()},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string()},
            {"ULVO_SYSFS_ROOT", (folder / "no-sysfs").string()},
        };
        return PlatformServices::production([&](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            // An empty value counts as unset, which is how a test passes "" to leave the choice of
            // the platform to Ulvo.
            if (found == variables.end() || found->second.empty()) return std::nullopt;
            return found->second;
        });
    }

    // Starts a compositor that shows KDE's output devices in both cases. The flag decides only
    // whether it also offers the management needed to change them.
    std::unique_ptr<ulvo::test::WaylandTestCompositor> compositor(bool kdeManagement) {
        ulvo::test::WaylandTestCompositor::Head panel;
        panel.name = "eDP-1";
        panel.modes = {{1920, 1200, 60000, true}};
        // The copy takes over the panel's mode, so both heads are 1920 wide and the monitor starts
        // where the panel ends.
        ulvo::test::WaylandTestCompositor::Head monitor = panel;
        monitor.name = "DP-1";
        monitor.x = 1920;
        ulvo::test::WaylandTestCompositor::Features features;
        // A wlroots output manager would win over KDE when nothing is requested, so it has to be
        // off here.
        features.wlrootsOutputManagement = false;
        features.kdeOutputs = true;
        features.kdeManagementVersion = kdeManagement ? 3 : 0;
        // The socket path must be the one `production` puts into WAYLAND_DISPLAY.
        auto made = std::make_unique<ulvo::test::WaylandTestCompositor>(folder / "kde-choice",
                                                                        std::vector{panel, monitor}, features);
        // The monitor comes first in KDE's order but second in the list of heads, so the main
        // display can't come out right by position alone.
        made->setKdeOrder({"DP-1", "eDP-1"});
        return made;
    }

    // The folder belongs to the fixture and the compositor to the test body, so the compositor is
    // gone before the folder with its socket is removed.
    ulvo::test::TempDir folder;
};

TEST_F(KdePlatformServicesTest, ThePlatformChosenForKdeAnswersFromItsDevicesWithoutColourTables) {
    const auto kde = compositor(true);
    ASSERT_TRUE(kde->listening());
    // Both ways to reach KDE, by probing and by request, have to give the same services.
    for (const char* requested : {"", "kde"}) {
        SCOPED_TRACE(requested);
        const auto result = production(requested);
        ASSERT_TRUE(result.services.has_value()) << result.error.value_or("");
        EXPECT_EQ(result.services->backend, PlatformBackend::kde);
        EXPECT_EQ(result.fallbackNotice, std::nullopt);
        auto& displays = *result.services->displays;
        const auto monitor = connectorDisplayID("DP-1");
        const auto panel = connectorDisplayID("eDP-1");
        EXPECT_EQ(displays.activeDisplayList().displays, (std::vector<DisplayID>{monitor, panel})) << "main first";
        EXPECT_TRUE(displays.isMain(monitor)) << "KDE's primary";
        EXPECT_TRUE(displays.isBuiltin(panel));
        auto& gamma = *result.services->gamma;
        EXPECT_EQ(gamma.gammaTableCapacity(monitor), 0u);
        // The ramp is well formed, with equal lengths and rising values, so the refusal can't be
        // put down to a bad table.
        const std::vector<float> ramp{0.0f, 0.5f, 1.0f};
        EXPECT_EQ(gamma.setTransferTables(monitor, ramp, ramp, ramp), DisplayErrorCode::notImplemented);
        EXPECT_EQ(gamma.unavailableReason(monitor), KdeProblemTexts::colourTablesWithheld);
        EXPECT_EQ(result.services->cursor->cursorLocation(), std::nullopt);
    }
}

TEST_F(KdePlatformServicesTest, KdeForcedWhereItsManagementIsMissingIsAnErrorThatSaysSo) {
    const auto kde = compositor(false);
    ASSERT_TRUE(kde->listening());
    // The request must not fall back to another backend: it gives an error and no services,
    // although KDE's devices can be read.
    const auto forced = production("kde");
    EXPECT_FALSE(forced.services.has_value());
    ASSERT_TRUE(forced.error.has_value());
    EXPECT_NE(forced.error->find("kde_output_management_v2"), std::string::npos) << *forced.error;
    // Left to choose, the session's Wayland outputs serve as they do on any compositor.
    const auto chosen = production("");
    ASSERT_TRUE(chosen.services.has_value()) << chosen.error.value_or("");
    EXPECT_EQ(chosen.services->backend, PlatformBackend::wayland);
}

} // namespace
} // namespace ulvo::platform
