#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Models/ChangePlans/DisplayChangePlan.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Models/Settings/SettingsImportVisibleTarget.h"
#include "Models/SettingsImport/LocalHotKeyImportState.h"
#include "Models/SettingsImport/SettingsImportDisplayMapping.h"
#include "Models/SettingsImport/SettingsImportDraft.h"
#include "Models/SettingsImport/SettingsImportMode.h"

namespace ulvo {

// What confirming the import preview hands back to the settings window.
struct SettingsImportConfirmArguments {
    SettingsImportMode mode = SettingsImportMode::fullWithDisplayMapping;
    // One mapping per imported display state, skipped ones included, in the draft's order.
    std::vector<SettingsImportDisplayMapping> mappings;
    // Always false in the mode globalOnly, whatever the switch shows.
    bool switchSelectionToMappedDisplay = false;

    bool operator==(const SettingsImportConfirmArguments&) const = default;
};

// The import preview's choices and everything derived from them: the mode, the target chosen
// for each imported display (or the skip value), the selection switch; the offered targets, the
// confirmed mappings, duplicate and no-longer-safe choices, whether the import may be confirmed
// and the change plan. The connected displays, their aliases and this machine's hot-key state
// are the window's current values and may change while the preview is open; choices are never
// rewritten by such a change, only judged afresh. Nothing here stores or applies anything.
// Main thread in the preview; the model itself is plain data.
class SettingsImportPreviewModel {
public:
    // Starts in the mode fullWithDisplayMapping with the selection switch off and each imported
    // display on the target its default mapping proposes, or skipped.
    SettingsImportPreviewModel(SettingsImportDraft draft, std::vector<DisplaySnapshot> visibleDisplays,
                               std::map<std::string, std::string> displayAliasesByKey,
                               LocalHotKeyImportState localHotKeyState);

    const SettingsImportDraft& draft() const { return draft_; }
    const std::vector<DisplaySnapshot>& visibleDisplays() const { return visibleDisplays_; }
    const LocalHotKeyImportState& localHotKeyState() const { return localHotKeyState_; }
    void setVisibleDisplays(std::vector<DisplaySnapshot> displays) { visibleDisplays_ = std::move(displays); }
    void setDisplayAliasesByKey(std::map<std::string, std::string> aliases) { aliases_ = std::move(aliases); }
    void setLocalHotKeyState(LocalHotKeyImportState state) { localHotKeyState_ = std::move(state); }

    SettingsImportMode mode() const { return mode_; }
    void setMode(SettingsImportMode mode) { mode_ = mode; }
    bool switchSelectionToMappedDisplay() const { return switchSelectionToMappedDisplay_; }
    // Ignored while the file names no selected display (the switch cannot be turned on then).
    void setSwitchSelectionToMappedDisplay(bool on);
    bool canSwitchSelection() const { return draft_.importedSelectedDisplayIdentityRawValue.has_value(); }

    // The row's choice: a connected display's identity or the skip value (also for a row never
    // chosen).
    std::string target(std::string_view importedIdentityRawValue) const;
    void setTarget(const std::string& importedIdentityRawValue, std::string choice);
    const std::map<std::string, std::string>& targetByImportedIdentity() const { return targetByImportedIdentity_; }

    std::vector<SettingsImportVisibleTarget> visibleImportTargets(Language language) const;
    // One mapping per imported display state in the draft's order; the skip value is no target.
    std::vector<SettingsImportDisplayMapping> confirmedMappings() const;
    // Targets that two or more rows chose, ascending.
    std::vector<std::string> duplicateTargetIdentityRawValues() const;
    bool isDuplicateRow(std::string_view importedIdentityRawValue) const;
    // Chosen targets that are not a connected display which no other connected display shares.
    std::set<std::string> invalidSelectedTargetIdentityRawValues() const;
    // Distinct chosen targets (invalid ones included).
    std::int64_t mappedDisplayCount() const;
    // Identities that two or more connected displays share.
    std::size_t lookAlikeIdentityCount() const;
    // Always in the mode globalOnly; otherwise only without duplicate and invalid choices.
    bool canConfirm() const;
    SettingsImportConfirmArguments confirmArguments() const;
    // The plan "settings-import" for the current choices.
    DisplayChangePlan changePlan() const;

private:
    SettingsImportDraft draft_;
    std::vector<DisplaySnapshot> visibleDisplays_;
    std::map<std::string, std::string> aliases_;
    LocalHotKeyImportState localHotKeyState_;
    SettingsImportMode mode_ = SettingsImportMode::fullWithDisplayMapping;
    std::map<std::string, std::string> targetByImportedIdentity_;
    bool switchSelectionToMappedDisplay_ = false;
};

} // namespace ulvo
