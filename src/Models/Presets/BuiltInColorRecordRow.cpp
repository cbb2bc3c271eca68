/*
 * Turns a shipped table row into a colour adjustment and finds the name to show for a record. The
 * name lookup takes the rows as a span, so a table of any length can share it.
 */
#include "Models/Presets/BuiltInColorRecordRow.h"

namespace ulvo {

ColorAdjustment BuiltInColorRecordRow::adjustment() const {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = softwareBrightness;
    adjustment.contrast = contrast;
    adjustment.redGain = redGain;
    adjustment.greenGain = greenGain;
    adjustment.blueGain = blueGain;
    adjustment.warmth = warmth;
    return adjustment;
}

std::string builtInAwareDisplayName(std::span<const BuiltInColorRecordRow> rows, SavedRecordKind kind,
                                    Language language, const std::string& id, const std::string& name) {
    // Checked before the search, so a custom record whose id happens to equal a built-in id still
    // keeps its own name.
    if (kind == SavedRecordKind::custom || language == Language::english) {
        return name;
    }
    for (const auto& row : rows) {
        if (id == row.id) {
            return row.koreanName;
        }
    }
    return name;
}

} // namespace ulvo
