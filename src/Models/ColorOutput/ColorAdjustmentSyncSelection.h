#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/ColorOutput/ColorAdjustmentSyncControl.h"

namespace ulvo {

// A named set of colour values that group colour sync copies from one display to the others.
// Only software colour is ever copied, never hardware brightness.
struct ColorAdjustmentSyncSelection {
    std::string id;
    // Korean source texts; the interface localises them when it shows them.
    std::string nameKey;
    std::string detailKey;
    std::set<ColorAdjustmentSyncControl> controls;

    // The selections the interface offers, each built once.
    static const ColorAdjustmentSyncSelection& brightnessTone();
    static const ColorAdjustmentSyncSelection& gammaCurve();
    // Channel gammas and gains, and with them the common gamma.
    static const ColorAdjustmentSyncSelection& rgbBalance();
    static const ColorAdjustmentSyncSelection& warmthFilter();
    static const ColorAdjustmentSyncSelection& allSoftware();
    // The five above, in that order.
    static const std::vector<ColorAdjustmentSyncSelection>& curated();

    // What the target display gets: its own adjustment (neutral when it has none) with the
    // fields of the selected controls taken from `source`. The copied brightness is limited to
    // 0.1 to 1.5. A copied value that is not finite becomes the neutral value of its field, so
    // that a damaged source never spreads to other displays.
    ColorAdjustment copying(const ColorAdjustment& source, const std::optional<ColorAdjustment>& target) const;

    bool operator==(const ColorAdjustmentSyncSelection&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::ColorAdjustmentSyncSelection> {
    std::size_t operator()(const ulvo::ColorAdjustmentSyncSelection& selection) const noexcept;
};
