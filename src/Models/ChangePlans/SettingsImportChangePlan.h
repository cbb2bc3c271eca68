#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Models/ChangePlans/DisplayChangePlan.h"
#include "Models/SettingsImport/LocalHotKeyImportState.h"
#include "Models/SettingsImport/SettingsImportDisplayMapping.h"
#include "Models/SettingsImport/SettingsImportDraft.h"
#include "Models/SettingsImport/SettingsImportMode.h"
#include "Models/SettingsImport/SettingsImportSummary.h"

// The settings-import half of the change-plan builder: what confirming an import will change.
// Every line only writes saved settings, and only when the user confirms (control path
// settings, risk safe, policy requiresConfirmation). A mapping "has a target" when its target is
// present and not empty. The mapping list holds each imported identity at most once.

namespace ulvo::ChangePlanBuilder {

// The plan "settings-import": in the mode globalOnly the common-settings line and the two lines
// that keep this machine's per-display values and selection (mappings and the selection switch
// are not read); otherwise the common-settings line, the mapping summary, one line per imported
// display state and the selection line.
DisplayChangePlan settingsImportPlan(const SettingsImportDraft& draft, SettingsImportMode mode,
                                     const std::vector<SettingsImportDisplayMapping>& mappings,
                                     bool switchSelectionToMappedDisplay,
                                     const LocalHotKeyImportState& localHotKeyState);

// The line "settings-common": the file's common settings against this machine's.
DisplayChangePlanEntry commonSettingsEntry(const SettingsImportDraft& draft, SettingsImportMode mode,
                                           const LocalHotKeyImportState& localHotKeyState);

// The line "display-mapping-summary": "<linked>개 연결 · <skipped>개 건너뜀".
DisplayChangePlanEntry displayMappingSummaryEntry(const SettingsImportDraft& draft,
                                                  const std::vector<SettingsImportDisplayMapping>& mappings);

// One line "display-<identity>" per imported display state, in the draft's order: connected to
// its mapping's target, or skipped when no mapping gives it a target.
std::vector<DisplayChangePlanEntry> displayMappingEntries(const SettingsImportDraft& draft,
                                                          const std::vector<SettingsImportDisplayMapping>& mappings);

// The line "selected-display": moved to the mapped target of the imported selection, or kept.
DisplayChangePlanEntry selectionEntry(const SettingsImportDraft& draft,
                                      const std::vector<SettingsImportDisplayMapping>& mappings,
                                      bool switchSelectionToMappedDisplay);

// The plan's summary paragraph.
std::string settingsImportSummary(const SettingsImportDraft& draft, SettingsImportMode mode,
                                  const std::vector<SettingsImportDisplayMapping>& mappings);

// The common line's after-value: the file's counts and switches joined with " · ", each switch
// that stays local said to be not imported.
std::string importedSettingsSummary(const SettingsImportDraft& draft, const LocalHotKeyImportState& localHotKeyState);

// The three hot-key parts of that text. `enabledBindingCount` replaces the file's enabled count
// when given.
std::string sceneHotKeyImportSummary(const SettingsImportSummary& summary,
                                     const LocalHotKeyImportState& localHotKeyState,
                                     std::optional<std::int64_t> enabledBindingCount);
std::string brightnessHotKeyImportSummary(const SettingsImportSummary& summary,
                                          const LocalHotKeyImportState& localHotKeyState,
                                          std::optional<std::int64_t> enabledBindingCount);
std::string emergencyHotKeyImportSummary(const SettingsImportSummary& summary,
                                         const LocalHotKeyImportState& localHotKeyState);

// How many imported scene and brightness bindings stay usable: with this machine's
// emergency-recovery combination known, the bindings resolved against it exactly as the import
// does; without it, the file's enabled counts.
std::pair<std::int64_t, std::int64_t> effectiveImportedHotKeyCounts(const SettingsImportDraft& draft,
                                                                    const LocalHotKeyImportState& localHotKeyState);

// The targets of the mappings that have one, in order.
std::vector<std::string> mappedTargets(const std::vector<SettingsImportDisplayMapping>& mappings);

// The target of the first mapping of the imported selection, when the switch is on and that
// mapping has a target.
std::optional<std::string> selectedMappedTarget(const SettingsImportDraft& draft,
                                                const std::vector<SettingsImportDisplayMapping>& mappings,
                                                bool switchSelectionToMappedDisplay);

// What the mode globalOnly leaves out: "가져온 색상값 2개 · 밝기 보정 1개는 적용하지 않음", or
// "가져온 화면별 저장값은 적용하지 않음" when the file has none.
std::string globalOnlyDisplayStateSummary(const SettingsImportDraft& draft);

} // namespace ulvo::ChangePlanBuilder
