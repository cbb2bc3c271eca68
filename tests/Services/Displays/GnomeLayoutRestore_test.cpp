// Restore Layout on GNOME, through the origin configurator over GNOME's display service as the store
// moves displays back: a protected position GNOME refuses (it would overlap a display that has
// grown since) fails with GNOME's reason in the failure's message and in the status line, and
// nothing moves. Read back with `gdbus call` on nested mutter. Skipped where mutter is not
// installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Models/Layout/DisplayLayoutRestore.h"
#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Services/Displays/DisplayOriginConfigurator.h"
#include "Support/RealMutter.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// The x of the logical monitor gdbus shows for a connector; -1 when none.
int gdbusLogicalXOf(const nlohmann::json& gnome, const std::string& connector) {
    for (const auto& logical : gnome.at(2))
        for (const auto& spec : logical.at(5))
            if (spec.at(0) == connector) return logical.at(0).get<int>();
    return -1;
}

TEST(GnomeLayoutRestore, APositionGnomeRefusesFailsWithGnomesReasonAndMovesNothing) {
    if (const auto reason = RealMutter::unavailableReason(RealMutter::Kind::nested)) GTEST_SKIP() << *reason;
    TempDir folder;
    RealMutter mutter(folder.path(), RealMutter::Kind::nested);
    ASSERT_FALSE(mutter.failure()) << *mutter.failure();
    const auto options = mutter.backendOptions(folder.path());
    const auto displays =
        std::make_shared<platform::SnapshotDisplayPlatform>(std::make_shared<platform::GnomeDisplayBackend>(options));
    const auto lvds1 = platform::connectorDisplayID("LVDS1");
    const auto lvds2 = platform::connectorDisplayID("LVDS2");

    // LVDS1 grows to 1024x768 and LVDS2 makes room: the position protected while LVDS1 was 800
    // pixels wide now lies inside LVDS1.
    ASSERT_EQ(gdbusLogicalXOf(mutter.currentStateFromGdbus(), "LVDS2"), 800);
    const auto modes = displays->allModes(lvds1, true);
    ASSERT_TRUE(modes.has_value());
    const auto larger = std::find_if(modes->begin(), modes->end(), [](const platform::DisplayMode& mode) {
        return mode.pixelWidth == 1024 && mode.pixelHeight == 768;
    });
    ASSERT_NE(larger, modes->end());
    ASSERT_EQ(displays->setMode(lvds1, *larger), 0) << displays->lastConfigurationProblem();
    ASSERT_EQ(gdbusLogicalXOf(mutter.currentStateFromGdbus(), "LVDS2"), 1024);

    DisplayOriginConfigurator configurator(displays);
    const DisplayLayoutDrift drift{"entry-" + std::to_string(lvds2), "entry", lvds2, "LVDS2", {800, 0}, {1024, 0}};
    const auto moveOrigins = [&](const DisplayOrigins& origins) { return configurator.moveDisplayOrigins(origins); };
    const auto shown = configurator.currentDisplayOrigins();
    ASSERT_EQ(shown.size(), 2u);
    const auto result = DisplayLayoutRestore::restore({drift}, shown, moveOrigins, Language::korean);

    ASSERT_EQ(result.failures.size(), 1u);
    const auto& message = result.failures[0].message;
    EXPECT_TRUE(message.starts_with("화면 설정을 변경하지 못했습니다: ")) << message;
    EXPECT_NE(message.find("(GNOME: "), std::string::npos) << "GNOME's own reason: " << message;
    EXPECT_EQ(DisplayLayoutRestore::statusText(result, Language::korean),
              "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · " + message);
    const auto english = DisplayLayoutRestore::restore({drift}, shown, moveOrigins, Language::english);
    ASSERT_EQ(english.failures.size(), 1u);
    EXPECT_TRUE(english.failures[0].message.starts_with("Could not change the screen settings: "))
        << english.failures[0].message;
    EXPECT_NE(english.failures[0].message.find("(GNOME: "), std::string::npos) << english.failures[0].message;
    EXPECT_EQ(gdbusLogicalXOf(mutter.currentStateFromGdbus(), "LVDS2"), 1024) << "nothing moved";
}

} // namespace
} // namespace ulvo::test
