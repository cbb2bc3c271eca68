#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Models/Components/AdjustSummaryRows.h"
#include "Models/Language.h"
#include "Models/Scenes/DisplayScene.h"

namespace ulvo {

// The time menus of the Adjust page's schedule row: each offers the 48 whole and half hours of a
// day for one endpoint (the earliest or the latest enabled daily schedule). Pure.
namespace AdjustScheduleMenu {

struct Item {
    std::string title; // "07:30"
    std::int64_t hour = 0;
    std::int64_t minute = 0;

    bool operator==(const Item&) const = default;
};

// The work-mode name of a schedule: the first of the built-in scenes, then `customScenes`, whose id
// matches, by its display name in `language`; none when no scene has the id (the schedule's own
// name is shown then). The lookup keeps its own copy of the scenes.
SceneNameLookup sceneNameLookup(const std::vector<DisplayScene>& customScenes, Language language);

// "HH:MM" with two digits each (a stored 07:45 reads "07:45"; out-of-range values are shown as
// stored).
std::string timeText(std::int64_t hour, std::int64_t minute);
// 00:00, 00:30, ... 23:30, in that order.
const std::vector<Item>& items();
// The menu's spoken name: the (already localized) label, a space and the endpoint's work mode.
std::string accessibilityLabel(const std::string& localizedLabel, const AdjustScheduleEndpoints::Endpoint& endpoint);

} // namespace AdjustScheduleMenu
} // namespace ulvo
