#pragma once

#include <string>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Language.h"

namespace ulvo {

// Whether `preset` is the one the display shows now: the display's colour adjustment in effect (its
// saved one, or the neutral one when nothing is saved) equals the preset's field for field, exactly
// (no tolerance). Several presets may be applied at once; on a display with nothing saved the
// built-in neutral preset is, as the display shows neutral colours.
bool isPresetApplied(const DisplayPreset& preset, const ColorAdjustment& inEffect);

// One row of the colour presets list of the Modes page, as drawn now.
struct ColorPresetRow {
    DisplayPreset preset;
    // The preset's name in the interface language (built-in presets have a Korean name).
    std::string name;
    bool isApplied = false;
    bool isCustom = false;
    // "적용됨"/"Applied", "사용자"/"Custom" or "기본"/"Built-in", by the language itself.
    std::string badge;
    // Korean source text: why the apply button is disabled, or what it does.
    std::string applyHelp;
    // An applied preset cannot be applied again.
    bool isApplyEnabled = true;
    // Only custom presets have the rename/delete menu.
    bool hasMenu = false;

    bool operator==(const ColorPresetRow&) const = default;
};

// The built-in presets first, then `customPresets` in stored order.
std::vector<ColorPresetRow> colorPresetRows(const std::vector<DisplayPreset>& customPresets,
                                            const ColorAdjustment& inEffect, Language language);

} // namespace ulvo
