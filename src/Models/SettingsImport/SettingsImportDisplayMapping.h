#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplaySnapshot.h"
#include "Models/SettingsImport/SettingsImportDraft.h"

namespace ulvo {

// Which connected display receives one imported display's values. Identified by the imported
// identity; a list holds each imported identity at most once.
struct SettingsImportDisplayMapping {
    std::string importedDisplayIdentityRawValue;
    // The connected display's identity text. Absent or empty: the imported display is skipped.
    std::optional<std::string> targetDisplayIdentityRawValue;
    // Where the imported record holds this display's alias.
    std::optional<std::string> importedDisplayAliasKey;
    // The alias key of the receiving connected display.
    std::optional<std::string> targetDisplayAliasKey;

    // The target when it names a display (present and not empty).
    std::optional<std::string> chosenTarget() const;

    // The proposal for a draft: one mapping per imported display state, in the draft's order.
    // An imported display is proposed only for the connected display with exactly its identity,
    // and only when no other connected display shares that identity; look-alike displays are
    // never chosen automatically. The imported alias key is the imported identity when the
    // imported record holds a non-blank alias under exactly that key; the target's alias key
    // comes from the connected displays' identity descriptors.
    static std::vector<SettingsImportDisplayMapping> defaultMappings(
        const SettingsImportDraft& draft, const std::vector<DisplaySnapshot>& visibleDisplays);

    // `mappings` with every absent alias key filled in by the rules of `defaultMappings`; a
    // present key, even one the user chose, is kept.
    static std::vector<SettingsImportDisplayMapping> completingAliasKeys(
        std::vector<SettingsImportDisplayMapping> mappings, const SettingsImportDraft& draft,
        const std::vector<DisplaySnapshot>& visibleDisplays);

    bool operator==(const SettingsImportDisplayMapping&) const = default;
};

} // namespace ulvo
