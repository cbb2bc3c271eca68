/*
 * Writes the summary line of a display group and translates between the brightness-sync scope and
 * the picker's tags. The scope is an optional group id, whereas the picker needs a plain string,
 * so the empty tag stands for no group, meaning all displays. Options, selection and the way back
 * must agree on that tag.
 */
#include "Models/MainWindow/Modes/DisplayGroupRows.h"

#include "Models/DisplayIdentityDescriptor.h"
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"

namespace ulvo {

std::string displayGroupSubtitle(const DisplayGroup& group, const std::vector<DisplaySnapshot>& displays,
                                 const std::optional<std::string>& brightnessSyncGroupID, Language language) {
    const std::string saved = std::to_string(group.displayIdentityRawValues.size());
    const std::string connected = std::to_string(group.visibleMembers(displays).size());
    // Without a scope group the optional is empty and equals no id, so the scope suffix is left
    // out for every group.
    const bool isScope = brightnessSyncGroupID == group.id;
    const auto warning = DisplayIdentityDescriptorBuilder::groupWarning(group.displayIdentityRawValues, displays);
    std::string text;
    if (language == Language::english) {
        text = saved + " saved · " + connected + " connected";
        if (isScope) text += " · brightness sync scope";
        if (warning) text += " · " + localizedString(language, *warning);
    } else {
        text = saved + "개 저장됨 · " + connected + "개 연결됨";
        if (isScope) text += " · 밝기 동기화 범위";
        // The warning is Korean source text, so it is appended unchanged here, while the English
        // branch looks up its translation.
        if (warning) text += " · " + *warning;
    }
    return text;
}

bool showsSingleDisplayGroupForm(std::size_t connectedDisplayCount) {
    return connectedDisplayCount == 1;
}

bool canSaveDisplayGroup(std::string_view name, std::size_t connectedDisplayCount) {
    return canSaveNewName(name) && connectedDisplayCount > 0;
}

std::vector<BrightnessSyncScopeOption> brightnessSyncScopeOptions(const std::vector<DisplayGroup>& groups,
                                                                  Language language) {
    std::vector<BrightnessSyncScopeOption> options{{localizedString(language, "모든 디스플레이"), ""}};
    // Group names are the user's own text and are not localised. An id must not be empty, or
    // choosing the group would read as all displays.
    for (const auto& group : groups) options.push_back({group.name, group.id});
    return options;
}

std::string brightnessSyncScopeSelection(const std::optional<std::string>& brightnessSyncGroupID) {
    return brightnessSyncGroupID.value_or("");
}

// Reverses brightnessSyncScopeSelection: no group becomes "" and then no group again, and an id
// such as "g1" comes back as "g1".
std::optional<std::string> brightnessSyncGroupIDForTag(const std::string& tag) {
    if (tag.empty()) return std::nullopt;
    return tag;
}

} // namespace ulvo
