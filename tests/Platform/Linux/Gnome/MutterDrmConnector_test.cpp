// GNOME's monitors found among the kernel's DRM connectors, for their EDID and DDC/CI bus.

#include <gtest/gtest.h>

#include "Platform/Linux/Gnome/MutterDrmConnector.h"
#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Linux/SysfsTree.h"

namespace ulvo::platform {
namespace {

TEST(MutterDrmConnectorTest, GnomesConnectorNamesBecomeTheKernels) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"HDMI-1", "HDMI-A-1"}, {"HDMI-12", "HDMI-A-12"}, {"HDMI-B-1", "HDMI-B-1"}, {"DP-3", "DP-3"},
        {"eDP-1", "eDP-1"},     {"DVI-I-1", "DVI-I-1"},   {"None-1", "Unknown-1"},  {"Meta-0", "Meta-0"},
        {"HDMI-", "HDMI-"},     {"HDMI-x", "HDMI-x"},     {"HDMIX-1", "HDMIX-1"},
    };
    for (const auto& [gnome, kernel] : cases) {
        SCOPED_TRACE(gnome);
        EXPECT_EQ(kernelConnectorNameForMutter(gnome), kernel);
    }
}

TEST(MutterDrmConnectorTest, AMonitorsEdidAndBusComeFromItsConnector) {
    ulvo::platform::test::SysfsTree sys;
    ulvo::platform::test::EdidBuilder dell;
    dell.manufacturer = "DEL";
    dell.name = "DELL U2720Q";
    ulvo::platform::test::EdidBuilder samsung;
    samsung.manufacturer = "SAM";
    // Two cards with an HDMI-A-1 each, only one of them showing the Dell; the laptop panel.
    sys.connector("card0-HDMI-A-1", true, samsung.bytes(), 5);
    sys.connector("card1-HDMI-A-1", true, dell.bytes(), 9);
    sys.connector("card1-DP-2", false, {}, 10);
    sys.connector("card0-eDP-1", true, samsung.bytes(), 3);
    const auto connectors = readDrmConnectors(sys / "class/drm");

    const auto hdmi = drmConnectorForMutterMonitor({"HDMI-1", "DEL", "DELL U2720Q", "7XK2M83"}, connectors);
    ASSERT_TRUE(hdmi.has_value());
    EXPECT_EQ(hdmi->name, "card1-HDMI-A-1");
    EXPECT_EQ(hdmi->edid, dell.bytes());
    EXPECT_EQ(hdmi->ddcBus, 9u);

    const auto panel = drmConnectorForMutterMonitor({"eDP-1", "SAM", "0x0bca", "0x00000000"}, connectors);
    ASSERT_TRUE(panel.has_value());
    EXPECT_EQ(panel->ddcBus, 3u);

    // A virtual monitor, or a vendor neither card's monitor names: nothing rather than a guess.
    EXPECT_EQ(drmConnectorForMutterMonitor({"Meta-0", "MetaVendor", "MetaVirtualMonitor", "0x00"}, connectors),
              std::nullopt);
    EXPECT_EQ(drmConnectorForMutterMonitor({"HDMI-1", "GSM", "LG", "1"}, connectors), std::nullopt);
}

} // namespace
} // namespace ulvo::platform
