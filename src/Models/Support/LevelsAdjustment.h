#pragma once

#include <string>

namespace ulvo {

namespace LevelsAdjustment {

// A one-tap tone setting of the levels card: the contrast and gamma it sets. `softwareBrightness`
// is the brightness the tone was designed at; applying an option keeps the user's brightness.
// Options compare by all six fields, the numbers by exact value.
struct QuickOption {
    std::string id;
    // Korean source texts.
    std::string label;
    std::string detail;
    double softwareBrightness = 1;
    double contrast = 1;
    double gamma = 1;

    bool operator==(const QuickOption&) const = default;
};

} // namespace LevelsAdjustment
} // namespace ulvo
