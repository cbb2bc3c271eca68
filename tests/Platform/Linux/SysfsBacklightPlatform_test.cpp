/*
 * Runs SysfsBacklightPlatform over a temporary folder laid out like /sys, so listing, reading,
 * writing and reference counting are checked without a real panel. Each test lays out device
 * folders, builds a platform over them, takes a handle from listBacklights and passes it to the
 * other calls. The platform looks at the files again on later calls, so tests change or delete
 * files midway and expect the same handle to notice. Some refusals are injected through callables
 * given to the constructor: one stands in for the file write, one for the login manager, one tells
 * whether a login manager is present.
 */
#include "Platform/Linux/SysfsBacklightPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Linux/SysfsTree.h"

namespace ulvo::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;
using ulvo::platform::test::EdidBuilder;

// GoogleTest builds a new fixture for each test, so devices and connectors of one test are not
// seen by the next.
class SysfsBacklightPlatformTest : public ::testing::Test {
protected:
    // A backlight device "class/backlight/<name>".
    void device(const std::string& name, const std::string& type, long brightness, long maximum,
                std::optional<std::string> deviceLink = std::nullopt) {
        // The attributes end in a newline as the kernel's do, so the platform has to accept it
        // when it reads them.
        tree.write("class/backlight/" + name + "/type", type + "\n");
        tree.write("class/backlight/" + name + "/brightness", std::to_string(brightness) + "\n");
        tree.write("class/backlight/" + name + "/max_brightness", std::to_string(maximum) + "\n");
        // The targets the tests use do not exist in the tree, so the link dangles and can tell
        // something only by its text, such as a last part of card0-eDP-1.
        if (deviceLink) tree.link("class/backlight/" + name + "/device", *deviceLink);
    }

    SysfsBacklightPlatform::Folders folders() const { return {tree / "class/backlight", tree / "class/drm"}; }

    ulvo::platform::test::SysfsTree tree;
    // Maker BOE, product 0x0A1B and serial 0 are the values the tests expect back from displayInfo
    // when a device is matched to this panel.
    const std::vector<std::uint8_t> panelEdid =
        EdidBuilder{.manufacturer = "BOE", .product = 0x0A1B, .serial = 0}.bytes();
};

TEST_F(SysfsBacklightPlatformTest, ReadsBrightnessAsAFractionOfTheMaximum) {
    device("intel_backlight", "raw", 300, 1200);
    SysfsBacklightPlatform platform(folders());
    const auto backlights = platform.listBacklights();
    ASSERT_EQ(backlights.error, BacklightResultCode::success);
    ASSERT_THAT(backlights.backlights, SizeIs(1));
    const auto handle = backlights.backlights[0];

    // 300 of 1200 is exactly 0.25 in binary, so the whole result can be compared with ==.
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter),
              (FloatParameterResult{BacklightResultCode::success, 0.25f}));

    // Read afresh every time.
    tree.write("class/backlight/intel_backlight/brightness", "1200\n");
    // The same platform and handle must now give 1200 / 1200; a level remembered from the first
    // read would still give 0.25.
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter).value, 1.0f);
    // A level above the maximum (a driver's rounding) stays within 0-1.
    tree.write("class/backlight/intel_backlight/brightness", "1300\n");
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter).value, 1.0f);

    // An unknown parameter name has its own code, while text that is not a number, below, is a
    // plain error and not a level of 0.
    EXPECT_EQ(platform.getFloatParameter(handle, 0, "contrast").error, BacklightResultCode::unsupported);
    tree.write("class/backlight/intel_backlight/brightness", "bright\n");
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter).error, BacklightResultCode::error);
}

TEST_F(SysfsBacklightPlatformTest, WritesTheScaledAndRoundedLevel) {
    device("intel_backlight", "raw", 0, 937);
    SysfsBacklightPlatform platform(folders());
    const auto handle = platform.listBacklights().backlights.at(0);

    // The level is value * 937, clamped and rounded to the nearest step. The odd maximum puts 0.5
    // on a half step, and 0.001 gives 0.937, which is written as 1 where cutting off the fraction
    // would give 0.
    const struct {
        float value;
        const char* written;
    } cases[] = {
        {0.5f, "469\n"},                                                   // 468.5 rounds up
        {0.0f, "0\n"},   {1.0f, "937\n"}, {0.001f, "1\n"}, {-0.5f, "0\n"}, // kept within 0-1
        {7.0f, "937\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(platform.setFloatParameter(handle, 0, backlightBrightnessParameter, c.value),
                  BacklightResultCode::success);
        EXPECT_EQ(tree.read("class/backlight/intel_backlight/brightness"), c.written);
    }

    // None of the cases above writes 5, so finding it unchanged at the end proves that neither
    // refused call touched the file.
    tree.write("class/backlight/intel_backlight/brightness", "5\n");
    // NaN compares false with both ends of the range, so clamping by comparison does not catch it,
    // and converting it to an integer is undefined. It has to be refused first.
    EXPECT_EQ(platform.setFloatParameter(handle, 0, backlightBrightnessParameter, std::nanf("")),
              BacklightResultCode::badArgument);
    EXPECT_EQ(platform.setFloatParameter(handle, 0, "contrast", 0.5f), BacklightResultCode::unsupported);
    EXPECT_EQ(tree.read("class/backlight/intel_backlight/brightness"), "5\n");
}

TEST_F(SysfsBacklightPlatformTest, NeverDividesByAZeroMaximum) {
    // Level 3 of maximum 0 has no fraction, so this device must be missing from the list while the
    // one beside it stays.
    device("broken", "firmware", 3, 0);
    device("intel_backlight", "raw", 10, 100);
    SysfsBacklightPlatform platform(folders());

    // A device that cannot be driven is not offered.
    const auto backlights = platform.listBacklights();
    ASSERT_THAT(backlights.backlights, SizeIs(1));
    const auto handle = backlights.backlights[0];
    // 10 of 100 shows that the one handle listed belongs to intel_backlight.
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter).value, 0.1f);

    // One whose maximum drops to 0 after it was listed fails cleanly.
    tree.write("class/backlight/intel_backlight/max_brightness", "0\n");
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter),
              (FloatParameterResult{BacklightResultCode::error, 0}));
    // Scaling by a maximum of 0 would give level 0 and turn the panel dark, so the write must fail
    // and leave 10 in the file.
    EXPECT_EQ(platform.setFloatParameter(handle, 0, backlightBrightnessParameter, 0.5f), BacklightResultCode::error);
    EXPECT_EQ(tree.read("class/backlight/intel_backlight/brightness"), "10\n");
}

TEST_F(SysfsBacklightPlatformTest, ReportsRefusedWritesWithTheirOwnCodes) {
    device("intel_backlight", "raw", 10, 100);
    // The callable below returns an errno value. EACCES and EPERM share the permission code, and
    // EIO gets the general error.
    const struct {
        int error;
        std::int32_t code;
    } cases[] = {
        {EACCES, SysfsBacklightPlatform::backlightPermissionDenied},
        {EPERM, SysfsBacklightPlatform::backlightPermissionDenied},
        {ENODEV, BacklightResultCode::noDevice},
        {EINVAL, BacklightResultCode::badArgument},
        {EIO, BacklightResultCode::error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Declared before the platform, whose callable refers to it, so it outlives the platform.
        std::vector<std::string> attempts;
        // Stands in for the real write: the file keeps its level, and only the attempt is
        // recorded.
        SysfsBacklightPlatform platform(folders(), [&](const std::filesystem::path& path, const std::string& text) {
            attempts.push_back(path.filename().string() + "=" + text);
            return c.error;
        });
        const auto handle = platform.listBacklights().backlights.at(0);
        EXPECT_EQ(platform.setFloatParameter(handle, 0, backlightBrightnessParameter, 0.5f), c.code);
        // 0.5 of 100 is level 50, with the newline included. A single entry also proves that a
        // refused write is not tried again.
        EXPECT_THAT(attempts, ElementsAre("brightness=50\n"));
    }
    // If the two codes were equal, a refused write would look like a successful one to the caller.
    EXPECT_NE(SysfsBacklightPlatform::backlightPermissionDenied, BacklightResultCode::success);
}

// A file the user may not write goes to the login manager with the device's name and raw level;
// only when that fails too is the write refused, saying which file, why and what the login
// manager answered, or, when no login manager answers on the bus at all, that the file itself
// must be made writable (never the bus's own error). Other failures never reach the login manager.
TEST_F(SysfsBacklightPlatformTest, RefusedWritesGoThroughTheLoginManager) {
    device("intel_backlight", "raw", 10, 1200);
    const auto file = (tree / "class/backlight/intel_backlight/brightness").string();
    const std::string serviceUnknown = "The name org.freedesktop.login1 was not provided by any .service files";
    const struct {
        const char* name;
        int fileError;
        std::optional<std::string> loginManagerAnswer; // nothing: it set the brightness
        // Whether a login manager answers on the bus; nothing: the platform cannot tell.
        std::optional<bool> loginManagerPresent;
        std::int32_t code;
        // What accessProblem must report afterwards, compared field by field. With no login
        // manager, EACCES leads to making the file writable, but EROFS does not, since a file's
        // mode does not help on a read-only mount. In both cases the bus's text is left out.
        std::optional<AccessProblem> problem;
        // EACCES, EPERM and EROFS lead to the login manager. In the ENODEV case its answer would
        // be success, so asking it by mistake would turn noDevice into success.
        bool loginManagerAsked;
    } cases[] = {
        {"permission, login manager sets it", EACCES, std::nullopt, true, BacklightResultCode::success, std::nullopt,
         true},
        {"read-only /sys, login manager sets it", EROFS, std::nullopt, true, BacklightResultCode::success, std::nullopt,
         true},
        {"permission, login manager refuses", EPERM, "Not allowed", true,
         SysfsBacklightPlatform::backlightPermissionDenied,
         AccessProblem{AccessProblemKind::permissionDenied, file, AccessRemedy::runInDesktopSession, "Not allowed"},
         true},
        {"permission, refused, presence unknown", EPERM, "Not allowed", std::nullopt,
         SysfsBacklightPlatform::backlightPermissionDenied,
         AccessProblem{AccessProblemKind::permissionDenied, file, AccessRemedy::runInDesktopSession, "Not allowed"},
         true},
        {"permission, no login manager on the bus", EACCES, serviceUnknown, false,
         SysfsBacklightPlatform::backlightPermissionDenied,
         AccessProblem{AccessProblemKind::permissionDenied, file, AccessRemedy::makeBacklightWritable, std::nullopt},
         true},
        {"read-only /sys, no bus", EROFS, "system bus: No such file or directory", false,
         SysfsBacklightPlatform::backlightPermissionDenied,
         AccessProblem{AccessProblemKind::readOnly, file, AccessRemedy::runInDesktopSession, std::nullopt}, true},
        {"device gone", ENODEV, std::nullopt, true, BacklightResultCode::noDevice, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asked;
        // Ends at 1 when the login manager gave a failure text and the case supplies a presence
        // callable, and at 0 otherwise.
        int presenceQuestions = 0;
        // Stays empty when the case has no presence value, which is how the platform is told that
        // it cannot find out.
        SysfsBacklightPlatform::LoginManagerPresence presence;
        if (c.loginManagerPresent) {
            presence = [&] {
                ++presenceQuestions;
                return *c.loginManagerPresent;
            };
        }
        SysfsBacklightPlatform platform(
            folders(), [&](const std::filesystem::path&, const std::string&) { return c.fileError; },
            [&](const std::string& name, std::uint32_t raw) {
                asked.push_back(name + "=" + std::to_string(raw));
                return c.loginManagerAnswer;
            },
            presence);
        const auto handle = platform.listBacklights().backlights.at(0);
        // 0.25 of 1200 is level 300. The login manager must receive that raw level with the
        // device's folder name, not the fraction or a path.
        EXPECT_EQ(platform.setFloatParameter(handle, 0, backlightBrightnessParameter, 0.25f), c.code);
        EXPECT_EQ(platform.accessProblem(handle), c.problem);
        if (c.loginManagerAsked)
            EXPECT_THAT(asked, ElementsAre("intel_backlight=300"));
        else
            EXPECT_THAT(asked, ::testing::IsEmpty());
        // The bus is asked who is there only after the login manager failed.
        EXPECT_EQ(presenceQuestions, c.loginManagerPresent && c.loginManagerAnswer ? 1 : 0);
    }

    // Without a login manager the refusal still names the file and the way out; a later write
    // that succeeds clears it.
    int fileError = EACCES;
    // No login manager callable is passed here. fileError is captured by reference, so changing it
    // later changes what this same platform meets.
    SysfsBacklightPlatform alone(folders(),
                                 [&](const std::filesystem::path&, const std::string&) { return fileError; });
    const auto handle = alone.listBacklights().backlights.at(0);
    EXPECT_EQ(alone.setFloatParameter(handle, 0, backlightBrightnessParameter, 0.5f),
              SysfsBacklightPlatform::backlightPermissionDenied);
    // Nobody was asked, so there is no answer to quote, and the remedy is the same as when
    // presence is unknown.
    EXPECT_EQ(alone.accessProblem(handle), (AccessProblem{AccessProblemKind::permissionDenied, file,
                                                          AccessRemedy::runInDesktopSession, std::nullopt}));
    fileError = 0;
    EXPECT_EQ(alone.setFloatParameter(handle, 0, backlightBrightnessParameter, 0.5f), BacklightResultCode::success);
    EXPECT_EQ(alone.accessProblem(handle), std::nullopt);
}

// Uses the platform's own file writing instead of an injected one, so the refusal comes from the
// operating system.
TEST_F(SysfsBacklightPlatformTest, RealFilePermissionsAreReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    device("intel_backlight", "raw", 10, 100);
    // The file stays readable, so the device can still be listed and its level checked at the end;
    // opening it for writing is what fails.
    std::filesystem::permissions(tree / "class/backlight/intel_backlight/brightness",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    SysfsBacklightPlatform platform(folders());
    const auto handle = platform.listBacklights().backlights.at(0);
    EXPECT_EQ(platform.setFloatParameter(handle, 0, backlightBrightnessParameter, 0.5f),
              SysfsBacklightPlatform::backlightPermissionDenied);
    EXPECT_EQ(tree.read("class/backlight/intel_backlight/brightness"), "10\n");
}

TEST_F(SysfsBacklightPlatformTest, OffersOneBacklightPerPanelWithThePanelsIdentity) {
    tree.connector("card0-eDP-1", true, panelEdid);
    // An external display with another maker: matching the backlight to it would change the vendor
    // in the identity below.
    tree.connector("card0-HDMI-A-1", true, EdidBuilder{.manufacturer = "DEL"}.bytes());
    // The ACPI device knows no connector; the GPU's names the panel's.
    device("acpi_video0", "firmware", 5, 10, "../../../LNXVIDEO:00");
    // Its link names the connector, while the ACPI device can be tied to the panel only because
    // there is just one built-in panel.
    device("intel_backlight", "raw", 600, 1200, "../../card0-eDP-1");
    SysfsBacklightPlatform platform(folders());

    const auto backlights = platform.listBacklights();
    ASSERT_THAT(backlights.backlights, SizeIs(1));
    const auto handle = backlights.backlights[0];
    // The firmware device is preferred: its level is 5 of 10.
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter).value, 0.5f);
    // 5 of 10 and 600 of 1200 are both 0.5, so the read above cannot tell the devices apart.
    // Changing only the ACPI level to 2 does: the result must move to 0.2.
    tree.write("class/backlight/acpi_video0/brightness", "2\n");
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter).value, 0.2f);

    const auto info = platform.displayInfo(handle, displayInfoOnlyPreferredName);
    ASSERT_TRUE(info);
    // EDID packs a maker's three letters into 5 bits each, with A as 1. B, O and E are 2, 15 and
    // 5, so this is 2048 + 480 + 5 = 2533.
    const auto boe = static_cast<std::uint32_t>((('B' - 'A' + 1) << 10) | (('O' - 'A' + 1) << 5) | ('E' - 'A' + 1));
    // Comparing the whole object also fails on a key that is not expected.
    EXPECT_EQ(*info,
              (nlohmann::json{{"DisplayVendorID", boe}, {"DisplayProductID", 0x0A1B}, {"DisplaySerialNumber", 0}}));

    // The same device keeps its handle.
    EXPECT_EQ(platform.listBacklights().backlights, backlights.backlights);
}

TEST_F(SysfsBacklightPlatformTest, KeepsDevicesOfUnknownPanelsApart) {
    // No built-in connector at all (a desktop with two backlit devices): the
    // devices cannot be told to drive the same panel.
    device("first", "raw", 1, 10);
    device("second", "platform", 2, 10);
    SysfsBacklightPlatform platform(folders());
    const auto backlights = platform.listBacklights();
    ASSERT_THAT(backlights.backlights, SizeIs(2));
    // An empty object means a valid handle with nothing known about its panel; a refused handle
    // gives no value at all.
    for (auto handle : backlights.backlights)
        EXPECT_EQ(platform.displayInfo(handle, 0), nlohmann::json::object()) << "no EDID to report";
}

TEST_F(SysfsBacklightPlatformTest, AttributesALinklessDeviceToTheOnlyBuiltInPanel) {
    tree.connector("card0-eDP-1", true, panelEdid);
    tree.connector("card0-DP-1", true, EdidBuilder{.manufacturer = "DEL"}.bytes());
    // The link ends in a PCI address instead of a connector name, so the match has to come from
    // eDP-1 being the only built-in panel; DP-1 does not count as one.
    device("amdgpu_bl0", "raw", 50, 255, "../../../0000:05:00.0");
    SysfsBacklightPlatform platform(folders());
    const auto handle = platform.listBacklights().backlights.at(0);
    const auto info = platform.displayInfo(handle, 0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->at("DisplayProductID"), 0x0A1B);

    // With a second panel connected nothing says which one it drives.
    tree.connector("card1-eDP-2", true, EdidBuilder{.manufacturer = "AUO"}.bytes());
    // Connectors are looked up again on this call, and an ambiguous match gives no identity rather
    // than that of either panel.
    EXPECT_EQ(platform.displayInfo(handle, 0), nlohmann::json::object());
}

TEST_F(SysfsBacklightPlatformTest, CountsReferencesAndNoticesDevicesThatWentAway) {
    device("intel_backlight", "raw", 10, 100);
    SysfsBacklightPlatform platform(folders());
    const auto handle = platform.listBacklights().backlights.at(0);
    // Being listed already counts as one reference. With the retain below there are two, so two
    // releases succeed and the third is refused.
    EXPECT_EQ(platform.referenceCount(handle), 1);
    EXPECT_EQ(platform.retain(handle), BacklightResultCode::success);
    EXPECT_EQ(platform.referenceCount(handle), 2);
    EXPECT_EQ(platform.release(handle), BacklightResultCode::success);
    EXPECT_EQ(platform.release(handle), BacklightResultCode::success);

    // Without a reference the handle is refused.
    EXPECT_EQ(platform.release(handle), BacklightResultCode::badArgument);
    // Once the count is 0, retain cannot bring the handle back; only listing again does.
    EXPECT_EQ(platform.retain(handle), BacklightResultCode::badArgument);
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter).error,
              BacklightResultCode::badArgument);
    EXPECT_EQ(platform.setFloatParameter(handle, 0, backlightBrightnessParameter, 0.3f),
              BacklightResultCode::badArgument);
    EXPECT_EQ(platform.displayInfo(handle, 0), std::nullopt);
    EXPECT_EQ(platform.getFloatParameter(999, 0, backlightBrightnessParameter).error, BacklightResultCode::badArgument);

    // Listing again gives the device its old handle with a new reference. The calls below need it:
    // without one they would stop at badArgument before finding the device gone.
    ASSERT_EQ(platform.listBacklights().backlights.at(0), handle);
    std::filesystem::remove_all(tree / "class/backlight/intel_backlight");
    EXPECT_EQ(platform.getFloatParameter(handle, 0, backlightBrightnessParameter).error, BacklightResultCode::noDevice);
    EXPECT_EQ(platform.setFloatParameter(handle, 0, backlightBrightnessParameter, 0.3f), BacklightResultCode::noDevice);
    EXPECT_EQ(platform.retain(handle), BacklightResultCode::noDevice);
    EXPECT_FALSE(std::filesystem::exists(tree / "class/backlight/intel_backlight/brightness")) << "never created";
    EXPECT_THAT(platform.listBacklights().backlights, ::testing::IsEmpty());
}

// The tree has no class/backlight folder at all. That must count as success with an empty list,
// since a machine without a backlight is not a failure.
TEST_F(SysfsBacklightPlatformTest, ListsNothingWithoutABacklightClass) {
    SysfsBacklightPlatform platform(folders());
    EXPECT_EQ(platform.listBacklights(), (BacklightListResult{BacklightResultCode::success, {}}));
}

} // namespace
} // namespace ulvo::platform
