/*
 * Builds snapshots of an external monitor and a built-in panel for the model tests, leaving the
 * connector and other unset fields at their defaults. Two externals with the same name and serial
 * 0 look alike, because vendor and model are fixed.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Models/DisplaySnapshot.h"

namespace ulvo::test {

// The look-alike model used throughout: vendor 1234, model 5678.
inline DisplaySnapshot externalDisplay(DisplayID id, std::string name, std::uint32_t serial, DisplayRect bounds,
                                       bool isMain = false) {
    DisplaySnapshot snapshot;
    snapshot.id = id;
    snapshot.name = std::move(name);
    snapshot.vendorNumber = 1234;
    snapshot.modelNumber = 5678;
    snapshot.serialNumber = serial;
    snapshot.isMain = isMain;
    snapshot.bounds = bounds;
    return snapshot;
}

inline DisplaySnapshot builtInDisplay(DisplayID id = 1) {
    DisplaySnapshot snapshot;
    snapshot.id = id;
    snapshot.name = "Built-in Display";
    snapshot.vendorNumber = 1552;
    snapshot.modelNumber = 41007;
    // Zero means no serial: the identity text then says serial-missing.
    snapshot.serialNumber = 0;
    snapshot.isMain = true;
    snapshot.isBuiltin = true;
    snapshot.bounds = {0, 0, 1512, 982};
    return snapshot;
}

} // namespace ulvo::test
