// Nested GNOME's two dummy monitors have no EDID and say the same about themselves but for the
// serial GNOME gives each: read through the display manager over GNOME's display service, their
// identities, and so everything kept per display, differ. Skipped where mutter is not installed.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Models/DisplayIdentity.h"
#include "Models/DisplayNameDistinction.h"
#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Services/Displays/DisplayManager.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/RealMutter.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

TEST(GnomeTwinDisplays, TwoMonitorsWithoutAnEdidHaveIdentitiesOfTheirOwnByGnomesSerials) {
    if (const auto reason = RealMutter::unavailableReason(RealMutter::Kind::nested)) GTEST_SKIP() << *reason;
    TempDir folder;
    RealMutter mutter(folder.path(), RealMutter::Kind::nested);
    ASSERT_FALSE(mutter.failure()) << *mutter.failure();
    const auto options = mutter.backendOptions(folder.path());
    DisplayManager manager(
        std::make_shared<platform::SnapshotDisplayPlatform>(std::make_shared<platform::GnomeDisplayBackend>(options)));
    FakeBrightnessController brightness;
    DisplaySnapshotRequest request;
    request.screenNamesByDisplayID = manager.screenNamesByDisplayID();
    const auto displays = manager.activeDisplays(brightness, request);
    ASSERT_EQ(displays.size(), 2u);

    // GNOME's own words for its monitors, read with gdbus.
    std::map<std::string, std::string> serials;
    const auto gnome = mutter.currentStateFromGdbus();
    for (const auto& monitor : gnome.at(1))
        serials[monitor.at(0).at(0).get<std::string>()] = monitor.at(0).at(3).get<std::string>();
    ASSERT_EQ(serials.size(), 2u) << gnome.dump();
    ASSERT_NE(serials["LVDS1"], serials["LVDS2"]) << "GNOME gives each dummy monitor a serial of its own";
    for (const auto& display : displays) {
        SCOPED_TRACE(display.connector);
        EXPECT_EQ(display.name, "Built-in Display");
        EXPECT_EQ(DisplayIdentity::of(display).rawValue,
                  "vendor-0-model-0-serial-missing-name-Built-in-Display-serial-" +
                      DisplayIdentity::sanitizedName(serials[display.connector]) + "-builtin");
        EXPECT_EQ(DisplayNameDistinction::distinctName(display, displays),
                  "Built-in Display (" + display.connector + ")");
    }
    EXPECT_NE(DisplayIdentity::of(displays[0]).rawValue, DisplayIdentity::of(displays[1]).rawValue);
}

} // namespace
} // namespace ulvo::test
