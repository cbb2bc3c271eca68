/*
 * Converts sync controls to and from their text through one table, which serves both the plain
 * raw-value functions and the JSON ones, so the two forms cannot drift apart.
 */
#include "Models/ColorOutput/ColorAdjustmentSyncControl.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

// Each text is what to_json writes, so renaming one changes how already written JSON is read.
constexpr auto colorAdjustmentSyncControlRawValues = rawValueTable<ColorAdjustmentSyncControl>({
    {ColorAdjustmentSyncControl::softwareBrightness, "softwareBrightness"},
    {ColorAdjustmentSyncControl::contrast, "contrast"},
    {ColorAdjustmentSyncControl::gammaCurve, "gammaCurve"},
    {ColorAdjustmentSyncControl::rgbGain, "rgbGain"},
    {ColorAdjustmentSyncControl::warmth, "warmth"},
    {ColorAdjustmentSyncControl::outputFilter, "outputFilter"},
});
// Stops the build when table and case list disagree; a new case goes into the enum, the table and
// that array.
static_assert(colorAdjustmentSyncControlRawValues.listsExactly(colorAdjustmentSyncControlAllCases));

std::string rawValue(ColorAdjustmentSyncControl control) {
    return std::string(colorAdjustmentSyncControlRawValues.rawValue(control));
}

template <>
std::optional<ColorAdjustmentSyncControl> fromRawValue<ColorAdjustmentSyncControl>(std::string_view rawValue) {
    return colorAdjustmentSyncControlRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, ColorAdjustmentSyncControl control) {
    json = rawValue(control);
}

void from_json(const nlohmann::json& json, ColorAdjustmentSyncControl& control) {
    control = json_decoding::enumerationCase<ColorAdjustmentSyncControl>(json, "colour sync control");
}

} // namespace ulvo
