// A monitor GNOME scales, read through the display manager over GNOME's display service as the
// Display page and Advanced Details read it: the size it shows in points beside its pixels, and
// its scale, while the arrangement keeps the room GNOME lays it out in. Headless mutter lays out
// in pixels. Skipped where mutter is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Services/Diagnostics/PrivateDisplayLabReporter.h"
#include "Services/Displays/DisplayManager.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/RealMutter.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

TEST(GnomeScaledDisplay, AMonitorGnomeScalesShowsItsPointsBesideItsPixelsAndItsScale) {
    if (const auto reason = RealMutter::unavailableReason(RealMutter::Kind::headless)) GTEST_SKIP() << *reason;
    TempDir folder;
    RealMutter mutter(folder.path(), RealMutter::Kind::headless);
    ASSERT_FALSE(mutter.failure()) << *mutter.failure();
    const auto before = mutter.currentStateFromGdbus();
    ASSERT_TRUE(before.is_array()) << "gdbus cannot read the state";
    // Meta-0 scaled twice by another program, as GNOME's own settings would.
    const auto scaled =
        mutter.applyFromOutside(before[0].get<std::uint32_t>(), 1,
                                "[(0, 0, 2.0, 0, true, [('Meta-0', '1920x1080@60.000', @a{sv} {})]),"
                                " (1920, 0, 1.0, 0, false, [('Meta-1', '1280x1024@60.000', @a{sv} {})])]");
    ASSERT_EQ(scaled.exitStatus, 0) << scaled.standardError;
    const auto gnome = mutter.currentStateFromGdbus();
    ASSERT_TRUE(gnome.is_array());
    ASSERT_EQ(gnome[2][0][5][0][0], "Meta-0") << gnome.dump();
    ASSERT_EQ(gnome[2][0][2].get<double>(), 2.0) << "GNOME's scale of Meta-0";
    ASSERT_EQ(gnome[3].value("layout-mode", 0u), 2u) << "laid out in pixels";

    const auto options = mutter.backendOptions(folder.path());
    DisplayManager manager(
        std::make_shared<platform::SnapshotDisplayPlatform>(std::make_shared<platform::GnomeDisplayBackend>(options)));
    FakeBrightnessController brightness;
    DisplaySnapshotRequest request;
    request.includeModes = true;
    request.screenNamesByDisplayID = manager.screenNamesByDisplayID();
    const auto displays = manager.activeDisplays(brightness, request);
    ASSERT_EQ(displays.size(), 2u);

    struct Expected {
        const char* connector;
        const char* modeLabel;
        const char* scaleLabel;
        double x, width;
    };
    // The scaled monitor shows half its pixels in points, yet takes the room of its pixels in
    // GNOME's arrangement: the other starts where its 1920 pixels end.
    for (const auto& expected : {Expected{"Meta-0", "960×540 · 1920×1080 px · 60 Hz", "2.00x", 0, 1920},
                                 Expected{"Meta-1", "1280×1024 · 60 Hz", "1.00x", 1920, 1280}}) {
        SCOPED_TRACE(expected.connector);
        const auto display = std::find_if(displays.begin(), displays.end(), [&](const DisplaySnapshot& shown) {
            return shown.connector == expected.connector;
        });
        ASSERT_NE(display, displays.end());
        ASSERT_TRUE(display->currentMode.has_value());
        EXPECT_EQ(display->currentMode->label(), expected.modeLabel);
        EXPECT_EQ(PrivateDisplayLabReporter::scaleLabel(*display->currentMode), expected.scaleLabel);
        EXPECT_EQ(display->bounds.x, expected.x);
        EXPECT_EQ(display->bounds.width, expected.width);
    }
}

} // namespace
} // namespace ulvo::test
