#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// A display's frame in the global display arrangement when a desk setup was saved, in points.
// It is compared with the current frame and shown, never applied.
struct DisplaySetupPresetBounds {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // "x -1920, y 0 · 1920×1080": a value less than 0.01 from a whole number is written as that
    // whole number, any other with one decimal place ("2.1", "-0.5"). Outside the 64-bit integer
    // range a whole value is written with all its digits, and a value that is not finite as
    // "nan", "inf" or "-inf".
    std::string label() const;

    bool operator==(const DisplaySetupPresetBounds&) const = default;
};

// All four keys are written and required. Throws JSONDecodingError.
void to_json(nlohmann::json& json, const DisplaySetupPresetBounds& bounds);
void from_json(const nlohmann::json& json, DisplaySetupPresetBounds& bounds);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplaySetupPresetBounds> {
    std::size_t operator()(const ulvo::DisplaySetupPresetBounds& bounds) const noexcept;
};
