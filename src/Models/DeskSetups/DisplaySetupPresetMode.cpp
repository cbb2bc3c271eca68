/*
 * Finds the current counterpart of a saved display mode, and codes and hashes the saved one. The
 * search runs two passes over the given list, strict then tolerant, and returns a copy of the
 * entry found, so the caller gets the mode as the list has it now and not the saved values.
 */
#include "Models/DeskSetups/DisplaySetupPresetMode.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

std::optional<DisplayModeSnapshot> DisplaySetupPresetMode::matchingMode(
    const std::vector<DisplayModeSnapshot>& modes) const {
    // The id pass covers the whole list before any values are compared, so an exact id late in the
    // list wins over an earlier mode that merely looks the same.
    for (const auto& mode : modes) {
        if (mode.id == id) {
            return mode;
        }
    }
    // Sizes and mode number must be equal, but rates may differ slightly: 59.94 and 59.941 match,
    // 60 and 59.94 do not. A rate that is NaN matches nothing here.
    for (const auto& mode : modes) {
        if (mode.modeNumber == modeNumber && mode.width == width && mode.height == height &&
            mode.pixelWidth == pixelWidth && mode.pixelHeight == pixelHeight &&
            std::fabs(mode.refreshRate - refreshRate) < 0.01) {
            return mode;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, const DisplaySetupPresetMode& mode) {
    json = nlohmann::json::object();
    json["id"] = mode.id;
    json["ioDisplayModeID"] = mode.modeNumber;
    json["width"] = mode.width;
    json["height"] = mode.height;
    json["pixelWidth"] = mode.pixelWidth;
    json["pixelHeight"] = mode.pixelHeight;
    // The JSON library writes a non-finite number as null; 0 keeps the member a number.
    json["refreshRate"] = std::isfinite(mode.refreshRate) ? mode.refreshRate : 0.0;
}

void from_json(const nlohmann::json& json, DisplaySetupPresetMode& mode) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "saved display mode");
    DisplaySetupPresetMode decoded;
    decoded.id = requiredString(object, "id");
    decoded.modeNumber = requiredInteger<std::int32_t>(object, "ioDisplayModeID");
    decoded.width = requiredInteger<std::int64_t>(object, "width");
    decoded.height = requiredInteger<std::int64_t>(object, "height");
    decoded.pixelWidth = requiredInteger<std::int64_t>(object, "pixelWidth");
    decoded.pixelHeight = requiredInteger<std::int64_t>(object, "pixelHeight");
    decoded.refreshRate = requiredNumber(object, "refreshRate");
    mode = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::DisplaySetupPresetMode>::operator()(
    const ulvo::DisplaySetupPresetMode& mode) const noexcept {
    std::size_t seed = 0;
    ulvo::hashDisplayModeValues(seed, mode);
    return seed;
}
