// The display manager over the shared display list of a desktop: one reading of the desktop per
// refresh, and displays without an EDID that say the same about themselves told apart.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Models/DisplayIdentity.h"
#include "Models/DisplayNameDistinction.h"
#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Services/Displays/DisplayManager.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/Fakes/FakeDisplayConfigurationBackend.h"

namespace ulvo::test {
namespace {

// A built-in panel without an EDID, as nested GNOME shows its dummy monitors.
platform::SnapshotOutput twinTestPanel(DisplayID display, std::string connector, std::string serial, std::int32_t x) {
    // Both panels get the same vendor, product, size and mode, and the EDID is left unset. Callers
    // can vary the display number, connector, serial, and position, so whatever tells two of these
    // panels apart must come from those.
    platform::SnapshotOutput output;
    output.display = display;
    output.connector = std::move(connector);
    output.identity.vendor = "MetaProducts Inc.";
    output.identity.product = "MetaMonitor";
    output.identity.serial = std::move(serial);
    output.builtin = true;
    output.enabled = true;
    platform::SnapshotMode mode;
    mode.number = 1;
    mode.pixelWidth = 1024;
    mode.pixelHeight = 768;
    mode.refreshRate = 60;
    output.modes = {mode};
    // The current mode is 0 although the mode's number is 1, because it refers to the position in
    // the list of modes. A panel given more modes needs this kept within that list.
    output.currentMode = 0;
    output.x = x;
    return output;
}

// The desktop is shared between the test and the platform inside the manager, so a snapshot set
// after construction is what the manager reads next. The desktop must stay declared before the
// manager, since the manager's initializer uses it.
class DisplayManagerOverSnapshotsTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeDisplayConfigurationBackend> desktop = std::make_shared<FakeDisplayConfigurationBackend>();
    DisplayManager manager{std::make_shared<platform::SnapshotDisplayPlatform>(desktop)};
    FakeBrightnessController brightness;

    // Publishes the outputs as the desktop's new state and reads them back through the manager.
    // The snapshot has to be set before the screen names are asked for, otherwise the names would
    // belong to the desktop of the previous call.
    std::vector<DisplaySnapshot> read(const std::vector<platform::SnapshotOutput>& outputs) {
        platform::DisplayConfigurationSnapshot snapshot;
        snapshot.outputs = outputs;
        desktop->setSnapshot(snapshot);
        DisplaySnapshotRequest request;
        request.includeModes = true;
        request.screenNamesByDisplayID = manager.screenNamesByDisplayID();
        return manager.activeDisplays(brightness, request);
    }
};

// The serial is used when it differs between the twins. When it is shared or empty it tells
// nothing, and the connector takes its place in the identity.
TEST_F(DisplayManagerOverSnapshotsTest, TwoPanelsWithoutAnEdidAreToldApartByTheDesktopsSerialElseTheirConnector) {
    struct Case {
        const char* name;
        std::string firstSerial, secondSerial;
        std::string firstIdentity, secondIdentity;
    };
    // Vendor 0, model 0 and a missing serial begin each expected identity, as the desktop's texts
    // do not fill the numeric fields. The desktop's serial shows up later, as a suffix before
    // "builtin".
    const Case cases[] = {
        {"serials of their own", "0xC0FFEE-1", "0xC0FFEE-2",
         "vendor-0-model-0-serial-missing-name-Built-in-Display-serial-0xC0FFEE-1-builtin",
         "vendor-0-model-0-serial-missing-name-Built-in-Display-serial-0xC0FFEE-2-builtin"},
        {"one serial for both: the connectors", "0x000", "0x000",
         "vendor-0-model-0-serial-missing-name-Built-in-Display-connector-LVDS1-builtin",
         "vendor-0-model-0-serial-missing-name-Built-in-Display-connector-LVDS2-builtin"},
        {"no serial: the connectors", "", "",
         "vendor-0-model-0-serial-missing-name-Built-in-Display-connector-LVDS1-builtin",
         "vendor-0-model-0-serial-missing-name-Built-in-Display-connector-LVDS2-builtin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second panel starts at 1024, the width of the first, so the two stand side by side
        // without overlapping or mirroring.
        const auto displays = read({twinTestPanel(1, "LVDS1", c.firstSerial, 0), twinTestPanel(2, "LVDS2", c.secondSerial, 1024)});
        ASSERT_EQ(displays.size(), 2u);
        EXPECT_EQ(DisplayIdentity::of(displays[0]).rawValue, c.firstIdentity);
        EXPECT_EQ(DisplayIdentity::of(displays[1]).rawValue, c.secondIdentity);
        // The name shown to the user takes the connector in each case, even in the first, where
        // the identity is built from the serial.
        EXPECT_EQ(DisplayNameDistinction::distinctName(displays[1], displays), "Built-in Display (LVDS2)");
    }
}

// Stored settings are found by identity, so a suffix added where it is not needed would orphan
// them. The single panel here has a serial of its own, and still its identity has no serial
// suffix, because there is no twin to tell it from.
TEST_F(DisplayManagerOverSnapshotsTest, ADisplayWithoutATwinAndLookAlikesWithAnEdidKeepTheirStoredIdentities) {
    // Alone, a panel without an EDID keeps the identity it has always had.
    auto alone = read({twinTestPanel(1, "LVDS1", "0xC0FFEE-1", 0)});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(DisplayIdentity::of(alone[0]).rawValue, "vendor-0-model-0-serial-missing-name-Built-in-Display-builtin");

    // Two monitors of one model whose EDIDs carry no serial share their identity, as stored.
    ulvo::platform::test::EdidBuilder edid;
    edid.name = "U2720Q";
    auto left = twinTestPanel(1, "DP-1", "", 0);
    auto right = twinTestPanel(2, "DP-2", "", 1024);
    // With the built-in flag off and one set of EDID bytes for both, the two monitors differ in
    // connector and position alone. They still get equal identities and no distinction, since the
    // twin rule is for displays without an EDID.
    left.builtin = right.builtin = false;
    left.identity.edid = right.identity.edid = edid.bytes();
    const auto lookAlikes = read({left, right});
    ASSERT_EQ(lookAlikes.size(), 2u);
    EXPECT_EQ(DisplayIdentity::of(lookAlikes[0]).rawValue, DisplayIdentity::of(lookAlikes[1]).rawValue);
    EXPECT_TRUE(lookAlikes[0].twinDistinction.empty());
}

TEST_F(DisplayManagerOverSnapshotsTest, AReadOfEveryDisplayAndItsModesAsksTheDesktopOnce) {
    desktop->setSnapshot({});
    platform::DisplayConfigurationSnapshot snapshot;
    snapshot.outputs = {twinTestPanel(1, "LVDS1", "1", 0), twinTestPanel(2, "LVDS2", "2", 1024)};
    desktop->setSnapshot(snapshot);
    // The counter is compared with its value at this point, so reads made while the manager was
    // set up or the snapshots were published do not count.
    const auto before = desktop->reads();
    DisplaySnapshotRequest request;
    request.includeModes = true;
    const auto displays = manager.activeDisplays(brightness, request);
    EXPECT_EQ(displays.size(), 2u);
    // Two displays with their modes cost one read, not one per display or per mode list. All
    // values of a refresh therefore come from the same state of the desktop.
    EXPECT_EQ(desktop->reads() - before, 1u);
    // The next refresh reads afresh.
    (void)manager.activeDisplays(brightness, request);
    EXPECT_EQ(desktop->reads() - before, 2u);
}

} // namespace
} // namespace ulvo::test
