#pragma once

#include <map>
#include <optional>
#include <string>

#include "Services/ColorOutput/DisplayColorSpaceReading.h"
#include "Services/ColorOutput/DisplayDynamicRangeReading.h"

namespace ulvo::test {

// Colour-space names by display number; a display without an entry has no name.
class FakeDisplayColorSpaceReader final : public DisplayColorSpaceReading {
public:
    std::map<DisplayID, std::string> names;

    std::optional<std::string> colorSpaceName(DisplayID displayID) const override {
        const auto found = names.find(displayID);
        return found == names.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

// Dynamic ranges by display number; a display without an entry cannot be answered for.
class FakeDisplayDynamicRangeReader final : public DisplayDynamicRangeReading {
public:
    std::map<DisplayID, DisplayDynamicRange> ranges;
    // How many times a range was asked for.
    mutable int readings = 0;

    std::optional<DisplayDynamicRange> dynamicRange(DisplayID displayID) const override {
        ++readings;
        const auto found = ranges.find(displayID);
        return found == ranges.end() ? std::nullopt : std::optional<DisplayDynamicRange>(found->second);
    }
};

} // namespace ulvo::test
