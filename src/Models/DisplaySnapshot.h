#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/DisplayRect.h"
#include "Models/Language.h"

namespace ulvo {

// One active display as the platform reported it at one moment. Snapshots are rebuilt on every
// refresh and never stored; `id` may change when the display reconnects.
struct DisplaySnapshot {
    DisplayID id = 0;
    // The screen's name, or the fallback "Built-in Display" / "Display <number>".
    std::string name;
    std::uint32_t vendorNumber = 0;
    std::uint32_t modelNumber = 0;
    // 0 when the display reports no serial number.
    std::uint32_t serialNumber = 0;
    bool isMain = false;
    bool isBuiltin = false;
    // The frame in the global display space, in points.
    DisplayRect bounds;
    // Absent (and `modes` empty) when the modes were not read.
    std::optional<DisplayModeSnapshot> currentMode;
    std::vector<DisplayModeSnapshot> modes;
    // Built-in brightness, 0 to 1; absent when it was not read or the read failed.
    std::optional<double> hardwareBrightness;
    // Where the display is plugged in, as the window system names the port ("DP-1", "HDMI-A-2");
    // empty where the platform names none. Stable for a given port and cable, whatever the
    // arrangement, so it tells apart monitors that say the same about themselves.
    std::string connector;
    // What tells this display apart from another active one that says the same about itself and
    // has no EDID to say more (two virtual or built-in panels of one desktop): the serial number
    // the desktop gives as text, else the connector, as "serial-0xC0FFEE-1" or "connector-LVDS1";
    // empty for every other display. Part of its identity (DisplayIdentity).
    std::string twinDistinction;

    // The display's title with its role marks, e.g. "디스플레이 3 · 주 디스플레이" or
    // "Display 3 · Main". A given `displayName` is used as it is; otherwise the fallback names
    // are translated into Korean.
    std::string title(Language language, const std::optional<std::string>& displayName = std::nullopt) const;

    bool operator==(const DisplaySnapshot&) const = default;
};

// A display name in Korean: the platform's fallback names "Built-in Display" and "Display N"
// become "내장 디스플레이" and "디스플레이 N"; any other name is returned as it is.
std::string koreanDisplayBaseName(const std::string& name);
// The same names the other way: "내장 디스플레이" and "디스플레이 N" become "Built-in Display" and
// "Display N"; any other name is returned as it is.
std::string englishDisplayBaseName(const std::string& name);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplaySnapshot> {
    std::size_t operator()(const ulvo::DisplaySnapshot& snapshot) const noexcept;
};
