/*
 * Builds the preset list for the Modes page by comparing the presets with the colour adjustment in
 * effect. The comparison sets the badge, the help text and whether the row can be applied, while
 * the preset's kind decides on the menu.
 */
#include "Models/MainWindow/Modes/ColorPresetRows.h"

#include "Models/Panel/MenuPanelModeRows.h"

namespace ulvo {

bool isPresetApplied(const DisplayPreset& preset, const ColorAdjustment& inEffect) {
    return preset.adjustment == inEffect;
}

std::vector<ColorPresetRow> colorPresetRows(const std::vector<DisplayPreset>& customPresets,
                                            const ColorAdjustment& inEffect, Language language) {
    std::vector<ColorPresetRow> rows;
    for (const auto& preset : MenuPanelModeRows::presetList(customPresets)) {
        ColorPresetRow row;
        row.preset = preset;
        row.name = preset.displayName(language);
        row.isApplied = isPresetApplied(preset, inEffect);
        row.isCustom = preset.kind == SavedRecordKind::custom;
        // Being applied is tested before the kind, so a custom preset in effect reads "Applied"
        // rather than "Custom". It still keeps its menu, which depends on isCustom alone.
        if (row.isApplied) {
            row.badge = choosing(language, "적용됨", "Applied");
        } else if (row.isCustom) {
            row.badge = choosing(language, "사용자", "Custom");
        } else {
            row.badge = choosing(language, "기본", "Built-in");
        }
        row.applyHelp = row.isApplied ? "현재 화면에 적용된 프리셋입니다." : "이 프리셋을 현재 화면 색감에 적용합니다.";
        row.isApplyEnabled = !row.isApplied;
        row.hasMenu = row.isCustom;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ulvo
