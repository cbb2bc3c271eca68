/*
 * Prepares work-mode cards and the entries of their menus. Each scene becomes one card whose
 * labels derive from its name and from whether it carries hardware actions, and the first scene
 * that agrees with the saved colour adjustments is marked active. The menu is built separately
 * from the scene and the current groups.
 */
#include "Models/MainWindow/Modes/WorkModeCards.h"

#include "Models/Panel/MenuPanelModeRows.h"
#include "Models/Support/ModeScope.h"

namespace ulvo {

namespace {

// A display the scene gives no value for is skipped, but one it does cover must have an equal
// adjustment saved. If the scene covers A and not B, only A decides; if nothing is saved for A,
// the answer is false.
bool workModeMatchesSavedDisplays(
    const DisplayScene& scene,
    const std::map<std::string, std::optional<ColorAdjustment>>& savedAdjustmentsByIdentity) {
    bool givesAnyDisplay = false;
    for (const auto& [identity, saved] : savedAdjustmentsByIdentity) {
        const auto wanted = scene.adjustment(identity);
        if (!wanted) continue;
        if (!saved || !(*wanted == *saved)) return false;
        givesAnyDisplay = true;
    }
    // Stays false when no display was covered, which includes an empty map, so calling
    // workModeCards without its last argument marks no card active.
    return givesAnyDisplay;
}

} // namespace

// English puts the localised "더 보기" before the name, Korean puts it after, so the two forms are
// joined separately.
std::string modesMoreMenuAccessibilityLabel(const std::string& itemName, Language language) {
    return language == Language::english ? localizedString(language, "더 보기") + " for " + itemName
                                         : itemName + " 더 보기";
}

std::vector<WorkModeCard> workModeCards(
    const std::vector<DisplayScene>& customScenes, Language language,
    const std::map<std::string, std::optional<ColorAdjustment>>& savedAdjustmentsByIdentity) {
    std::vector<WorkModeCard> cards;
    bool foundActive = false;
    for (const auto& scene : MenuPanelModeRows::workModeList(customScenes)) {
        WorkModeCard card;
        card.scene = scene;
        card.name = scene.displayName(language);
        card.hasHardwareSteps = !scene.hardwareActions.empty();
        const auto reach = ModeScope::workModeReach(card.hasHardwareSteps, language);
        card.reachLabel = reach.label;
        card.marker = reach.marker;
        card.isCustom = scene.kind == SavedRecordKind::custom;
        card.accessibilityLabel = card.name + ", " + card.reachLabel;
        card.menuAccessibilityLabel = modesMoreMenuAccessibilityLabel(card.name, language);
        card.menuAccessibilityHint =
            localizedString(language, card.isCustom ? "이 작업 모드를 이 화면이나 그룹에만 적용하거나, 이름을 바꾸거나 삭제합니다."
                                                    : "이 작업 모드를 이 화면이나 그룹에만 적용합니다.");
        // Testing `foundActive` first keeps a single active card: when two scenes hold the same
        // values, the earlier one wins and later ones are no longer compared.
        if (!foundActive && workModeMatchesSavedDisplays(scene, savedAdjustmentsByIdentity)) {
            foundActive = true;
            card.isActive = true;
            card.activeBadge = std::string(choosing(language, "적용됨", "Applied"));
            // Appended to the label built above, so this must run after that label is set.
            card.accessibilityLabel += ", " + card.activeBadge;
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<WorkModeCardMenuItem> workModeCardMenu(const DisplayScene& scene,
                                                   const std::vector<DisplayGroup>& displayGroups) {
    using Kind = WorkModeCardMenuItem::Kind;
    std::vector<WorkModeCardMenuItem> items;
    items.push_back({Kind::applyToDisplay, "이 화면에만 적용", "", {}});
    // Without groups the entry is left out, so no empty submenu appears.
    if (!displayGroups.empty()) {
        items.push_back({Kind::applyToGroup, "그룹에 적용", "", displayGroups});
    }
    // The divider belongs to the custom entries, so a built-in work mode's menu does not end in a
    // stray line.
    if (scene.kind == SavedRecordKind::custom) {
        items.push_back({Kind::divider, "", "", {}});
        items.push_back({Kind::rename, "수정", "이 작업 모드 이름을 편집합니다.", {}});
        items.push_back({Kind::remove, "삭제…", "", {}});
    }
    return items;
}

} // namespace ulvo
