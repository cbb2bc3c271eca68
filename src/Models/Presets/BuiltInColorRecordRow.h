#pragma once

#include <span>
#include <string>

#include "Models/ColorAdjustment.h"
#include "Models/Presets/SavedRecordKind.h"
#include "Models/Language.h"

namespace ulvo {

// One built-in preset or scene as the program ships it: its id, English and Korean names and
// the software colour values it applies.
struct BuiltInColorRecordRow {
    const char* id;
    const char* name;
    const char* koreanName;
    double softwareBrightness;
    double contrast;
    double redGain;
    double greenGain;
    double blueGain;
    double warmth;

    ColorAdjustment adjustment() const;
};

// The name a preset or scene is shown by: its own name for custom records and in English; in
// Korean the Korean name of the built-in row with its id (its own name when there is none).
std::string builtInAwareDisplayName(std::span<const BuiltInColorRecordRow> rows, SavedRecordKind kind,
                                    Language language, const std::string& id, const std::string& name);

} // namespace ulvo
