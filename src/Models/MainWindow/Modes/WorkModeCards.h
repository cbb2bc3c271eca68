#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/Groups/DisplayGroup.h"
#include "Models/Language.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Support/StatusMarker.h"

namespace ulvo {

// One work-mode card of the Modes page, as drawn now.
struct WorkModeCard {
    DisplayScene scene;
    // The work mode's name in the interface language.
    std::string name;
    // "모니터 설정 포함" / "Includes monitor settings" or "화면 색만" / "Screen colors only".
    std::string reachLabel;
    // The triangle after the name of a work mode that carries saved monitor settings.
    std::optional<StatusMarker> marker;
    // A work mode with saved monitor steps gets the stronger border.
    bool hasHardwareSteps = false;
    bool isCustom = false;
    // The work mode the connected displays show now: every display it has values for has those
    // exact values saved. At most one card is active (the first in list order).
    bool isActive = false;
    // "적용됨" / "Applied" on the active card, else empty.
    std::string activeBadge;
    // "<name>, <reach>", and ", <badge>" on the active card.
    std::string accessibilityLabel;
    // The name a screen reader reads for the card's "…" menu, which names the work mode:
    // "More for <name>" / "<name> 더 보기".
    std::string menuAccessibilityLabel;
    // What the menu holds, as its description: applying to this display or a group, and for a
    // custom work mode renaming and deleting, in the interface language.
    std::string menuAccessibilityHint;

    bool operator==(const WorkModeCard&) const = default;
};

// The built-in work modes in their fixed order, then `customScenes` in stored order.
// `savedAdjustmentsByIdentity` holds, for each connected display, its identity raw value and the
// colour adjustment saved for it now, or none when nothing is saved for it (its neutral colours
// were never applied, so a work mode giving it neutral values is not applied either); a work mode
// that gives none of them a value is never active.
// The name of the "…" menu button of a saved item (a work mode, a preset) called `itemName`, which
// tells the item's menus apart: "More for Evening" in English, "Evening 더 보기" in Korean.
std::string modesMoreMenuAccessibilityLabel(const std::string& itemName, Language language);

std::vector<WorkModeCard> workModeCards(
    const std::vector<DisplayScene>& customScenes, Language language,
    const std::map<std::string, std::optional<ColorAdjustment>>& savedAdjustmentsByIdentity = {});

// One entry of a work-mode card's menu. Titles are Korean source texts, localised where they are
// shown; group entries carry the group's name as stored.
struct WorkModeCardMenuItem {
    enum class Kind {
        applyToDisplay,
        // A submenu: one entry per group in `groups`.
        applyToGroup,
        divider,
        rename,
        remove,
    };
    Kind kind = Kind::applyToDisplay;
    std::string title;
    std::string help;
    std::vector<DisplayGroup> groups;

    bool operator==(const WorkModeCardMenuItem&) const = default;
};

// "이 화면에만 적용"; "그룹에 적용" when there are groups; and for a custom work mode a divider,
// "수정" and "삭제…". Built-in work modes cannot be renamed or deleted.
std::vector<WorkModeCardMenuItem> workModeCardMenu(const DisplayScene& scene,
                                                   const std::vector<DisplayGroup>& displayGroups);

} // namespace ulvo
