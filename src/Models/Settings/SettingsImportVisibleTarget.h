#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"

namespace ulvo {

// The choice of an import-mapping row that links its imported display to no connected display.
// It lives only in the import preview and never reaches a mapping.
inline constexpr std::string_view settingsImportSkipTarget = "__ulvo_skip_import_target__";

// One connected display offered as the target of an imported display's values.
struct SettingsImportVisibleTarget {
    // The list identity; equal to `identityRawValue`.
    std::string id;
    std::string identityRawValue;
    std::string aliasKey;
    // What every row picker shows for it, e.g. "디스플레이 2 · 고유번호 확인됨".
    std::string pickerLabel;

    bool operator==(const SettingsImportVisibleTarget&) const = default;
};

// Which connected displays an import may target and how the pickers name them. Pure; any thread.
namespace SettingsImportVisibleTargets {

// One target per connected display in the order of `visibleDisplays`, leaving out every display
// whose identity another connected display shares: look-alike monitors are never offered.
std::vector<SettingsImportVisibleTarget> visibleImportTargets(const std::vector<DisplaySnapshot>& visibleDisplays,
                                                              const std::map<std::string, std::string>& aliasesByKey,
                                                              Language language);

// The base name (the alias; else the connected display's name, with what tells it apart from another
// connected display of that name; else the descriptor's name; the platform's fallback names in
// Korean unless the language is English), " · " and the
// localized confidence ("고유번호 확인됨", "고유번호 없음", "고유번호 구분 불가").
std::string pickerLabel(const DisplayIdentityDescriptor& descriptor,
                        const std::vector<DisplaySnapshot>& visibleDisplays, Language language);

// The alias key of the first target with this identity; nothing when none has it.
std::optional<std::string> aliasKeyForVisibleTarget(const std::vector<SettingsImportVisibleTarget>& targets,
                                                    std::string_view identityRawValue);

} // namespace SettingsImportVisibleTargets
} // namespace ulvo
