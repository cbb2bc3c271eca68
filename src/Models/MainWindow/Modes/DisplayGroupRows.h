#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplaySnapshot.h"
#include "Models/Groups/DisplayGroup.h"
#include "Models/Language.h"

namespace ulvo {

// The summary line of a group row, in the interface language: "3개 저장됨 · 2개 연결됨" /
// "3 saved · 2 connected" (saved member identities, connected members counting every look-alike),
// then " · 밝기 동기화 범위" / " · brightness sync scope" when the group is the brightness-sync
// scope, then " · " and the look-alike warning when connected look-alike displays share a member
// identity.
std::string displayGroupSubtitle(const DisplayGroup& group, const std::vector<DisplaySnapshot>& displays,
                                 const std::optional<std::string>& brightnessSyncGroupID, Language language);

// With exactly one connected display the group management folds into a disclosure under a short
// explanation; with none or several it is shown as it is.
bool showsSingleDisplayGroupForm(std::size_t connectedDisplayCount);

// Whether "현재 연결된 모니터 묶기" may be pressed: a name that is not empty once trimmed, and at
// least one connected display to group.
bool canSaveDisplayGroup(std::string_view name, std::size_t connectedDisplayCount);

// One option of the brightness-sync scope picker: "모든 디스플레이" (localised) with the empty
// tag, then each group by its stored name with its id as tag.
struct BrightnessSyncScopeOption {
    std::string title;
    std::string tag;

    bool operator==(const BrightnessSyncScopeOption&) const = default;
};

std::vector<BrightnessSyncScopeOption> brightnessSyncScopeOptions(const std::vector<DisplayGroup>& groups,
                                                                  Language language);
// The tag the picker shows selected: the scope group's id, or the empty tag for all displays.
std::string brightnessSyncScopeSelection(const std::optional<std::string>& brightnessSyncGroupID);
// What choosing `tag` asks of the store: no group for the empty tag, else that group's id.
std::optional<std::string> brightnessSyncGroupIDForTag(const std::string& tag);

} // namespace ulvo
