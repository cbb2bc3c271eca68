/*
 * Lists the saved presets, work modes, display groups and desk setups for the Modes page while no
 * display is connected. noDisplaySectionFor prepares the frame of a section, then a loop fills its
 * rows in the order of the source list. Rows start with no rename id and their flags off, and the
 * loops switch on what each kind allows. Sections are built even when their list is empty, so the
 * result has the same four in the same order.
 */
#include "Models/MainWindow/Modes/NoDisplayModesPresentation.h"

#include "Models/MainWindow/Modes/ModesSectionTexts.h"
#include "Models/Panel/MenuPanelModeRows.h"

namespace ulvo {

namespace {

NoDisplayDefinitionSection noDisplaySectionFor(NoDisplayDefinitionKind kind, std::string title,
                                               std::optional<MainWindowTarget> target, Language language) {
    NoDisplayDefinitionSection section;
    section.kind = kind;
    section.title = std::move(title);
    section.target = target;
    // Desk setups have no navigation target, so their section gets a fixed anchor and no scope
    // note. The other three derive both from the target.
    if (target) {
        section.scopeNote = modesScopeNote(*target, language);
        section.anchorID = modesSubsectionAnchorID(*target);
    } else {
        section.anchorID = "main-window-modes-saved-display-setups";
    }
    return section;
}

} // namespace

std::vector<NoDisplayDefinitionSection> noDisplayModesSections(const NoDisplayModesInput& input) {
    using Kind = NoDisplayDefinitionKind;
    auto presets = noDisplaySectionFor(Kind::preset, "프리셋", MainWindowTarget::modesPresets, input.language);
    for (const auto& preset : MenuPanelModeRows::presetList(input.customPresets)) {
        const bool custom = preset.kind == SavedRecordKind::custom;
        // The values are matched by position, so they must follow the field order of
        // NoDisplayDefinitionRow. The name in the interface language comes before the stored one;
        // the two can differ for built-in presets.
        NoDisplayDefinitionRow row{Kind::preset, preset,       preset.id, preset.displayName(input.language),
                                   preset.name,  std::nullopt, false,     false,
                                   false};
        // The kind's prefix keeps ids apart across sections: a preset and a work mode that both
        // have the id "a" become "preset-a" and "scene-a". Built-in rows get no rename id.
        if (custom) row.renameID = "preset-" + preset.id;
        row.canDelete = custom;
        row.showsDisabledApply = true;
        presets.rows.push_back(std::move(row));
    }
    auto workModes = noDisplaySectionFor(Kind::workMode, "작업 모드", MainWindowTarget::modesWorkModes, input.language);
    for (const auto& scene : MenuPanelModeRows::workModeList(input.customScenes)) {
        const bool custom = scene.kind == SavedRecordKind::custom;
        // Listed under the stored name: built-in work modes are not translated on this page.
        NoDisplayDefinitionRow row{Kind::workMode, scene, scene.id, scene.name, scene.name,
                                   std::nullopt,   false, false,    false};
        if (custom) row.renameID = "scene-" + scene.id;
        row.canDelete = custom;
        row.showsDisabledApply = true;
        workModes.rows.push_back(std::move(row));
    }
    auto groups = noDisplaySectionFor(Kind::displayGroup, "디스플레이 그룹", MainWindowTarget::modesDisplayGroups,
                                      input.language);
    for (const auto& group : input.customDisplayGroups) {
        // Group rows get no rename id, disabled apply button or preview here; deleting is the one
        // thing that can be switched on, and only for custom groups.
        NoDisplayDefinitionRow row{Kind::displayGroup, group, group.id, group.name, group.name,
                                   std::nullopt,       false, false,    false};
        row.canDelete = group.kind == SavedRecordKind::custom;
        groups.rows.push_back(std::move(row));
    }
    auto setups = noDisplaySectionFor(Kind::deskSetup, "저장된 디스플레이 설정", std::nullopt, input.language);
    for (const auto& setup : input.customSetupPresets) {
        NoDisplayDefinitionRow row{Kind::deskSetup, setup, setup.id, setup.name, setup.name,
                                   std::nullopt,    false, false,    false};
        // Desk setups are not checked for their kind: every row can be renamed, deleted and
        // previewed.
        row.renameID = "setup-" + setup.id;
        row.canDelete = true;
        row.showsPreview = true;
        setups.rows.push_back(std::move(row));
    }
    return {std::move(presets), std::move(workModes), std::move(groups), std::move(setups)};
}

// Lists the same three targets that have a Modes header. Desk setups are absent because they have
// no target to scroll to.
bool isNoDisplayModesScrollTarget(MainWindowTarget target) {
    return target == MainWindowTarget::modesPresets || target == MainWindowTarget::modesWorkModes ||
           target == MainWindowTarget::modesDisplayGroups;
}

std::string modesSubsectionAnchorID(MainWindowTarget target) {
    // Built from the raw value, so renaming a target's raw value also changes the anchor. Section
    // anchors and scroll requests should both take it from here to stay equal.
    return "main-window-subsection-" + rawValue(target);
}

} // namespace ulvo
