#pragma once

#include <vector>

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplaySnapshot.h"
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

// Lets the DDC facet's tests put displays in front of the store without running a refresh, and
// change them afterwards as a reconnection would.
struct DisplayStoreDDCTestAccess {
    static void publishDisplays(DisplayStore& store, std::vector<DisplaySnapshot> displays) {
        store.state_.displays = std::move(displays);
    }
    static void selectDisplay(DisplayStore& store, std::optional<DisplayID> displayID) {
        store.state_.selectedDisplayID = displayID;
    }
    static void setBrightnessSyncEnabled(DisplayStore& store, bool enabled) {
        store.state_.brightnessSyncEnabled = enabled;
    }
    static void setLanguage(DisplayStore& store, Language language) { store.state_.language = language; }
};

} // namespace ulvo

namespace ulvo::test {

// An external monitor with a reliable serial number.
inline DisplaySnapshot ddcTestMonitor(DisplayID id, std::uint32_t serial = 900) {
    DisplaySnapshot display;
    display.id = id;
    display.name = "Studio Monitor";
    display.vendorNumber = 4268;
    display.modelNumber = 41234;
    display.serialNumber = serial;
    display.bounds = {0, 0, 2560, 1440};
    return display;
}

// What a monitor answering brightness (and optionally contrast) reports.
inline DDCSnapshot ddcTestProbeAnswer(std::uint16_t brightness = 40, bool contrast = true) {
    DDCSnapshot snapshot;
    snapshot.busCount = 1;
    snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, brightness, 100};
    if (contrast) {
        snapshot.values[DDCVCPCode::contrast] = {DDCVCPCode::contrast, 70, 100};
    }
    return snapshot;
}

} // namespace ulvo::test
