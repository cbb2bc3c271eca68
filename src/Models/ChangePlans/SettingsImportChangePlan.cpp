/*
 * Builds the preview of a settings import from the draft, the import mode, the display mappings
 * and the local hot-key state. settingsImportPlan puts the lines in order; the other functions
 * supply single lines, their texts or the counts in them. A global-only import ends after three
 * lines and ignores the mappings, while the other path adds a mapping summary, a line per imported
 * display state and a selection line. Links and the selection both go through chosenTarget, so a
 * mapping without a target reads as skipped throughout. State is passed in as arguments, and the
 * results are plain text and counts.
 */
#include "Models/ChangePlans/SettingsImportChangePlan.h"

#include <algorithm>

#include "Models/HotKeys/HotKeyBindingConflictResolver.h"
#include "Models/SettingsImport/SettingsImportDisplayAdjustment.h"

namespace ulvo::ChangePlanBuilder {
namespace {

using Entry = DisplayChangePlanEntry;
using Mappings = std::vector<SettingsImportDisplayMapping>;

// Carries its own spaces, so parts are joined without adding more around it.
constexpr const char* separator = " · ";

// Every line of an import writes saved settings only, and only once the user confirms.
Entry importEntry() {
    Entry entry;
    entry.controlPath = ChangePlanControlPath::settings;
    entry.risk = ChangePlanRisk::safe;
    // The one value here that differs from the entry's defaults; without it a line would be marked
    // as preview only and never executed.
    entry.sideEffectPolicy = ChangePlanSideEffectPolicy::requiresConfirmation;
    return entry;
}

// Puts the glue between parts only, never before the first or after the last: "a" and "b" with " +
// " give "a + b", one part comes back unchanged and an empty list gives an empty string.
std::string joinedParts(const std::vector<std::string>& parts, const std::string& glue) {
    std::string text;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index > 0) {
            text += glue;
        }
        text += parts[index];
    }
    return text;
}

std::string label(const std::string& identity) {
    return SettingsImportDisplayAdjustment::displayLabel(identity);
}

std::string onOff(bool enabled) {
    return enabled ? "켜짐" : "꺼짐";
}

// Names the value as the file's, for lines that also state what stays on this computer; onOff is
// for lines that show a plain on or off.
std::string fileOnOff(bool enabled) {
    return enabled ? "파일 값 켜짐" : "파일 값 꺼짐";
}

std::string count(std::int64_t value) {
    return std::to_string(value);
}

// The two figures shown in both the plan's summary and the mapping summary line; sharing them
// keeps the two texts in agreement.
struct MappingCounts {
    std::int64_t linked = 0;
    std::int64_t skipped = 0;
};

// Linked counts the mappings that have a chosen target, and skipped is what remains of the
// imported display states: five states with three targets give 3 linked and 2 skipped.
MappingCounts mappingCounts(const SettingsImportDraft& draft, const Mappings& mappings) {
    const auto linked = static_cast<std::int64_t>(mappedTargets(mappings).size());
    const auto states = static_cast<std::int64_t>(draft.importedDisplayStates.size());
    // Both sizes were cast to signed before subtracting, so more targets than states gives a
    // negative number rather than a wrapped one. Two states and three targets make -1, which is
    // shown as 0.
    return {linked, std::max<std::int64_t>(states - linked, 0)};
}

// Returns the first mapping for the imported identity, or null when there is none. The pointer
// refers into the caller's vector, so it must not outlive that vector or a change to it.
const SettingsImportDisplayMapping* mappingFor(const std::string& importedIdentity, const Mappings& mappings) {
    const auto found = std::find_if(mappings.begin(), mappings.end(), [&](const auto& mapping) {
        return mapping.importedDisplayIdentityRawValue == importedIdentity;
    });
    return found == mappings.end() ? nullptr : &*found;
}

// A template because scene and brightness bindings are counted alike; the binding type only needs
// an enabled member.
template <typename Binding>
std::int64_t enabledCount(const std::vector<Binding>& bindings) {
    return static_cast<std::int64_t>(
        std::count_if(bindings.begin(), bindings.end(), [](const Binding& binding) { return binding.enabled; }));
}

} // namespace

// Line order is display order: common settings, mapping summary, the imported display states, then
// the selection. A draft with two display states therefore gives five lines, and a global-only
// import gives three whatever the draft holds.
DisplayChangePlan settingsImportPlan(const SettingsImportDraft& draft, SettingsImportMode mode,
                                     const Mappings& mappings, bool switchSelectionToMappedDisplay,
                                     const LocalHotKeyImportState& localHotKeyState) {
    DisplayChangePlan plan;
    plan.id = "settings-import";
    plan.title = "가져오기 전 미리보기";
    plan.summary = settingsImportSummary(draft, mode, mappings);
    plan.entries.push_back(commonSettingsEntry(draft, mode, localHotKeyState));
    // Global-only mode replaces the mapping and selection lines with two fixed ones saying that
    // both stay as they are. The early return keeps the mapped lines below from being added as
    // well, so mappings and switchSelectionToMappedDisplay have no effect in this mode.
    if (mode == SettingsImportMode::globalOnly) {
        Entry displayState = importEntry();
        displayState.id = "global-only-display-state";
        displayState.title = "화면별 저장값 유지";
        displayState.targetLabel = "현재 컴퓨터";
        displayState.beforeValue = "현재 화면별 저장값";
        // Names what the file holds per display, so the user sees which values are left behind.
        displayState.afterValue = globalOnlyDisplayStateSummary(draft);
        displayState.recoveryNote = "현재 디스플레이별 조정값을 그대로 둡니다.";
        displayState.sideEffectNote = "공통 설정만 저장하고 화면별 저장값은 건드리지 않습니다.";
        plan.entries.push_back(std::move(displayState));

        Entry selection = importEntry();
        selection.id = "global-only-selection";
        selection.title = "선택 디스플레이 유지";
        selection.targetLabel = "현재 선택 유지";
        selection.beforeValue = "현재 선택 디스플레이";
        selection.afterValue = "변경 없음";
        selection.recoveryNote = "선택 상태를 변경하지 않습니다.";
        selection.sideEffectNote = "가져온 파일의 선택 디스플레이 정보는 이번 모드에서 무시합니다.";
        plan.entries.push_back(std::move(selection));
        return plan;
    }
    plan.entries.push_back(displayMappingSummaryEntry(draft, mappings));
    // The returned vector is a temporary that lives until the loop ends, so its entries can be
    // moved out instead of copied.
    for (auto& entry : displayMappingEntries(draft, mappings)) {
        plan.entries.push_back(std::move(entry));
    }
    plan.entries.push_back(selectionEntry(draft, mappings, switchSelectionToMappedDisplay));
    return plan;
}

// The mode changes only the title; the imported values are summarised the same way in both cases.
DisplayChangePlanEntry commonSettingsEntry(const SettingsImportDraft& draft, SettingsImportMode mode,
                                           const LocalHotKeyImportState& localHotKeyState) {
    Entry entry = importEntry();
    entry.id = "settings-common";
    entry.title = mode == SettingsImportMode::globalOnly ? "공통 설정만 가져오기" : "공통 설정 가져오기";
    entry.targetLabel = "Ulvo 설정";
    entry.beforeValue = "현재 컴퓨터 설정";
    entry.afterValue = importedSettingsSummary(draft, localHotKeyState);
    entry.recoveryNote = "가져오기 전 내보낸 설정 파일이나 최근 설정으로 되돌릴 수 있습니다.";
    entry.sideEffectNote = "가져오기 버튼을 누르기 전에는 저장하지 않습니다.";
    return entry;
}

// Gives the totals ahead of the lines for the separate displays, and also appears when the draft
// has no display states, then with 0 skipped.
DisplayChangePlanEntry displayMappingSummaryEntry(const SettingsImportDraft& draft, const Mappings& mappings) {
    const auto counts = mappingCounts(draft, mappings);
    Entry entry = importEntry();
    entry.id = "display-mapping-summary";
    entry.title = "화면별 저장값 연결";
    entry.targetLabel = "현재 연결된 디스플레이";
    entry.beforeValue = "현재 화면별 저장값";
    // Three linked and two skipped read "3개 연결 · 2개 건너뜀".
    entry.afterValue = count(counts.linked) + "개 연결 · " + count(counts.skipped) + "개 건너뜀";
    entry.recoveryNote = "가져오기를 취소하면 기존 화면별 저장값은 그대로 유지됩니다.";
    entry.sideEffectNote = "가져오기 전에는 모니터 밝기, 색 프로파일, 해상도를 바꾸지 않습니다.";
    return entry;
}

// Walks the draft's states rather than the mappings, so lines follow the order of the draft and a
// state without a mapping still gets one, shown as skipped. A mapping whose imported identity is
// not in the draft adds no line.
std::vector<DisplayChangePlanEntry> displayMappingEntries(const SettingsImportDraft& draft, const Mappings& mappings) {
    std::vector<Entry> entries;
    entries.reserve(draft.importedDisplayStates.size());
    for (const auto& state : draft.importedDisplayStates) {
        const auto* mapping = mappingFor(state.identityRawValue, mappings);
        // An empty target is no target here as in the import, so the line never claims a link
        // that the import will not make.
        const std::optional<std::string> target = mapping != nullptr ? mapping->chosenTarget() : std::nullopt;
        const auto kinds = state.displayStateLabels();

        Entry entry = importEntry();
        // Built from the imported identity, not the target, so two states linked to the same
        // target still get different ids. Uniqueness within the plan rests on the draft's states
        // having distinct identities.
        entry.id = "display-" + state.identityRawValue;
        entry.title = target ? state.importTitleConnected() : state.importTitleSkipped();
        entry.targetLabel = target ? label(*target) : "건너뛰기";
        // The identity on this computer that receives the values, not the one in the file; it
        // stays empty for a skipped state.
        entry.targetIdentityRawValue = target;
        // The kinds are joined with " + " to set them apart from the separator after the display's
        // label: label X with kinds a and b reads "X · a + b". A state without kinds falls back to
        // a general wording, so the text does not end in a bare separator.
        entry.beforeValue = label(state.identityRawValue) + separator +
                            (kinds.empty() ? std::string("화면별 설정") : joinedParts(kinds, " + "));
        entry.afterValue = target ? label(*target) : "현재 컴퓨터에 저장하지 않음";
        entry.recoveryNote = "가져오기 전까지 기존 저장값을 바꾸지 않습니다.";
        entry.sideEffectNote = "연결 결과만 설정 파일에 저장하고 화면에는 즉시 적용하지 않습니다.";
        entries.push_back(std::move(entry));
    }
    return entries;
}

DisplayChangePlanEntry selectionEntry(const SettingsImportDraft& draft, const Mappings& mappings,
                                      bool switchSelectionToMappedDisplay) {
    // This one result decides the title, label, identity and after value together, so the line
    // cannot announce a move while naming no display.
    const auto moved = selectedMappedTarget(draft, mappings, switchSelectionToMappedDisplay);
    Entry entry = importEntry();
    entry.id = "selected-display";
    entry.title = moved ? "선택 디스플레이 이동" : "선택 디스플레이 유지";
    entry.targetLabel = moved ? label(*moved) : "현재 선택 유지";
    entry.targetIdentityRawValue = moved;
    entry.beforeValue = "현재 선택 디스플레이";
    entry.afterValue = moved ? label(*moved) : "변경 없음";
    entry.recoveryNote = "선택 디스플레이만 바뀌며 화면 출력 자체는 바꾸지 않습니다.";
    entry.sideEffectNote = "사용자가 선택 이동을 켰고 가져온 선택 대상이 매핑된 경우에만 저장됩니다.";
    return entry;
}

// In global-only mode it returns before counting, since no display state is linked then. Otherwise
// its numbers come from mappingCounts, as in the mapping summary line.
std::string settingsImportSummary(const SettingsImportDraft& draft, SettingsImportMode mode, const Mappings& mappings) {
    if (mode == SettingsImportMode::globalOnly) {
        return "공통 설정만 가져오고 현재 컴퓨터의 화면별 저장값과 선택 디스플레이는 유지합니다.";
    }
    const auto counts = mappingCounts(draft, mappings);
    return "공통 설정을 가져오고 화면별 저장값 " + count(counts.linked) + "개를 연결합니다. " + count(counts.skipped) +
           "개는 건너뜁니다.";
}

// Joins the imported counts and switches into one line of text. The first four counts are shown
// even at zero, while the later optional ones appear only when there is something to report. Parts
// for values that are not imported say so beside the file's value, so a switch that is on in the
// file is not read as one that will be turned on here.
std::string importedSettingsSummary(const SettingsImportDraft& draft, const LocalHotKeyImportState& localHotKeyState) {
    const auto summary = SettingsImportSummary::of(draft.preferences);
    // Counted with the local emergency combination taken into account, then passed on to replace
    // the enabled counts that the summary carries.
    const auto [sceneCount, brightnessCount] = effectiveImportedHotKeyCounts(draft, localHotKeyState);
    std::vector<std::string> parts;
    parts.push_back("프리셋 " + count(summary.customPresetCount) + "개");
    parts.push_back("작업 모드 " + count(summary.customSceneCount) + "개");
    parts.push_back("모니터 묶음 " + count(summary.customDisplayGroupCount) + "개");
    parts.push_back("해상도 프리셋 " + count(summary.customSetupPresetCount) + "개");
    parts.push_back(sceneHotKeyImportSummary(summary, localHotKeyState, sceneCount));
    parts.push_back(brightnessHotKeyImportSummary(summary, localHotKeyState, brightnessCount));
    parts.push_back(emergencyHotKeyImportSummary(summary, localHotKeyState));
    parts.push_back("자동 적용 " + onOff(summary.switches.isOn(&Preferences::autoApplyEnabled)));
    // The explicit std::string is needed because both operands would otherwise be character
    // pointers, which cannot be added.
    parts.push_back(std::string("URL 프리셋 자동화 ") + (summary.switches.isOn(&Preferences::urlPresetAutomationEnabled)
                                                             ? "파일 값 켜짐 · 가져오지 않음"
                                                             : "파일 값 꺼짐 · 로컬 설정 유지"));
    parts.push_back("조정한 색감 적용 " + onOff(summary.switches.isOn(&Preferences::softwareColorCorrectionEnabled)));
    parts.push_back("밝기 동기화 " + onOff(summary.switches.isOn(&Preferences::brightnessSyncEnabled)));
    if (summary.brightnessSyncCalibrationCount > 0) {
        parts.push_back("밝기 맞춤 보정 " + count(summary.brightnessSyncCalibrationCount) + "개");
    }
    if (summary.customDDCInputSourceCount > 0) {
        parts.push_back("사용자 지정 입력 소스 " + count(summary.customDDCInputSourceCount) + "개");
    }
    if (summary.advancedColorAdjustmentCount > 0) {
        parts.push_back("고급 화면별 색상값 " + count(summary.advancedColorAdjustmentCount) +
                        "개 · 가져오지 않음 · 이 컴퓨터 설정 유지");
    }
    if (summary.hasProtectedDisplayLayout) {
        parts.emplace_back("보호된 화면 배치 · 가져오지 않음 · 이 컴퓨터 설정 유지");
    }
    // Three schedules of which two are enabled in the file read "프로필 일정 3개 · 파일에서 켜짐 2개 · 모두 꺼진
    // 상태로 가져옴", so the enabled count describes the file and not the state after the import.
    if (summary.profileScheduleCount > 0) {
        parts.push_back("프로필 일정 " + count(summary.profileScheduleCount) + "개 · 파일에서 켜짐 " +
                        count(summary.enabledProfileScheduleCount) + "개 · 모두 꺼진 상태로 가져옴");
    }
    if (summary.sdrHDRColorProfileAssignmentCount > 0) {
        parts.push_back("SDR/HDR 자동 전환 " + count(summary.sdrHDRColorProfileAssignmentCount) +
                        "개 · 가져오지 않음 · 이 컴퓨터 설정 유지");
    }
    parts.push_back("내장 화면 기준 자동 밝기 " +
                    fileOnOff(summary.switches.isOn(&Preferences::adaptiveBrightnessEnabled)) +
                    " · 가져오지 않음 · 로컬 설정 유지");
    parts.push_back("DDC 실패 시 소프트웨어 디밍 " +
                    fileOnOff(summary.switches.isOn(&Preferences::softwareDimmingFallbackEnabled)) +
                    " · 가져오지 않음 · 로컬 설정 유지");
    return joinedParts(parts, separator);
}

// An empty enabledBindingCount falls back to the summary's own enabled count; a given zero is
// kept, since value_or replaces only a missing value. The total after the slash is the summary's
// in both cases.
std::string sceneHotKeyImportSummary(const SettingsImportSummary& summary,
                                     const LocalHotKeyImportState& localHotKeyState,
                                     std::optional<std::int64_t> enabledBindingCount) {
    const auto enabled = enabledBindingCount.value_or(summary.sceneHotKeyEnabledBindingCount);
    std::string local;
    // The local switch has three states: unknown, on and off. Unknown has to be tested first,
    // because the next branch dereferences the optional.
    if (!localHotKeyState.sceneHotKeysEnabled) {
        local = "로컬 켜짐 상태 유지";
    } else if (*localHotKeyState.sceneHotKeysEnabled) {
        local = "로컬 켜짐 유지 · 가져온 안전한 바인딩은 활성 가능";
    } else {
        local = "로컬 꺼짐 유지 · 파일이 켤 수 없음";
    }
    // With the file's switch on and four of six bindings enabled, this starts "작업 모드 단축키 파일 값 켜짐 ·
    // 4/6개 사용", followed by the local state.
    return "작업 모드 단축키 " + fileOnOff(summary.switches.isOn(&Preferences::sceneHotKeysEnabled)) + separator +
           count(enabled) + "/" + count(summary.sceneHotKeyBindingCount) + "개 사용" + separator + local;
}

// Follows sceneHotKeyImportSummary in its fallback count and three local states, but can also name
// the local scope.
std::string brightnessHotKeyImportSummary(const SettingsImportSummary& summary,
                                          const LocalHotKeyImportState& localHotKeyState,
                                          std::optional<std::int64_t> enabledBindingCount) {
    const auto enabled = enabledBindingCount.value_or(summary.brightnessHotKeyEnabledBindingCount);
    std::string local;
    if (!localHotKeyState.brightnessHotKeysEnabled) {
        local = "로컬 켜짐 상태 유지";
    } else if (*localHotKeyState.brightnessHotKeysEnabled) {
        local = "로컬 켜짐 유지";
        // The scope is added only while the local switch is on; in the other two states a given
        // scope label is left out.
        if (localHotKeyState.brightnessHotKeyScopeLabel) {
            local += separator + *localHotKeyState.brightnessHotKeyScopeLabel;
        }
    } else {
        local = "로컬 꺼짐 유지 · 파일이 켤 수 없음";
    }
    return "밝기 단축키 " + fileOnOff(summary.switches.isOn(&Preferences::brightnessHotKeysEnabled)) + separator +
           count(enabled) + "/" + count(summary.brightnessHotKeyBindingCount) + "개 사용" + separator + local;
}

// Shows the file's switch and key label first and the local state after the separator, so two
// different key labels can appear in one text.
std::string emergencyHotKeyImportSummary(const SettingsImportSummary& summary,
                                         const LocalHotKeyImportState& localHotKeyState) {
    std::string local;
    if (!localHotKeyState.emergencyRecoveryHotKeyEnabled) {
        local = "로컬 비상 단축키 유지";
    } else if (*localHotKeyState.emergencyRecoveryHotKeyEnabled) {
        // The label is optional even when the hot key is on, so it is checked before use; without
        // it the text states only that the local key stays on and its combination is reserved.
        local = localHotKeyState.emergencyRecoveryHotKeyLabel
                    ? "로컬 " + *localHotKeyState.emergencyRecoveryHotKeyLabel + " 유지 · 충돌 예약"
                    : "로컬 켜짐 유지 · 충돌 예약";
    } else {
        local = "로컬 꺼짐 유지";
    }
    return "비상 복구 단축키 " + fileOnOff(summary.switches.isOn(&Preferences::emergencyRecoveryHotKeyEnabled)) + " " +
           summary.emergencyRecoveryHotKeyLabel + separator + local;
}

// The pair is scene count first, brightness count second. Both have the same type, so swapping
// them would still compile and would show each count under the wrong heading.
std::pair<std::int64_t, std::int64_t> effectiveImportedHotKeyCounts(const SettingsImportDraft& draft,
                                                                    const LocalHotKeyImportState& localHotKeyState) {
    const auto& imported = draft.preferences;
    // The presence of the combination decides here, not emergencyRecoveryHotKeyEnabled. Without
    // one there is nothing to resolve against, and the file's enabled bindings are counted as they
    // are.
    if (!localHotKeyState.emergencyRecoveryHotKeyCombination) {
        return {enabledCount(imported.sceneHotKeyBindings), enabledCount(imported.brightnessHotKeyBindings)};
    }
    // Counts come from the resolver's result, so the preview shows what remains enabled after it
    // has seen both binding lists and the local combination.
    const auto resolved =
        HotKeyBindingConflictResolver::resolve(imported.sceneHotKeyBindings, imported.brightnessHotKeyBindings,
                                               *localHotKeyState.emergencyRecoveryHotKeyCombination);
    return {enabledCount(resolved.sceneBindings), enabledCount(resolved.brightnessBindings)};
}

// Keeps the order of the mappings and does not merge repeats: two mappings with the same target
// give two elements and count as two links.
std::vector<std::string> mappedTargets(const Mappings& mappings) {
    std::vector<std::string> targets;
    for (const auto& mapping : mappings) {
        if (auto target = mapping.chosenTarget()) {
            targets.push_back(std::move(*target));
        }
    }
    return targets;
}

// Gives the display that the selection moves to, or nothing when it stays. A move needs the switch
// on, a selected display in the draft, a mapping for that display and a chosen target in the
// mapping.
std::optional<std::string> selectedMappedTarget(const SettingsImportDraft& draft, const Mappings& mappings,
                                                bool switchSelectionToMappedDisplay) {
    if (!switchSelectionToMappedDisplay || !draft.importedSelectedDisplayIdentityRawValue) {
        return std::nullopt;
    }
    const auto* mapping = mappingFor(*draft.importedSelectedDisplayIdentityRawValue, mappings);
    return mapping != nullptr ? mapping->chosenTarget() : std::nullopt;
}

// Lists the kinds of per-display values found in the file, leaving out those with a count of zero.
// Two colour values and one brightness calibration read "가져온 색상값 2개 · 밝기 보정 1개는 적용하지 않음".
std::string globalOnlyDisplayStateSummary(const SettingsImportDraft& draft) {
    const auto summary = SettingsImportSummary::of(draft.preferences);
    std::vector<std::string> parts;
    if (summary.displayAdjustmentCount > 0) {
        parts.push_back("색상값 " + count(summary.displayAdjustmentCount) + "개");
    }
    if (summary.brightnessSyncCalibrationCount > 0) {
        parts.push_back("밝기 보정 " + count(summary.brightnessSyncCalibrationCount) + "개");
    }
    if (summary.customDDCInputSourceCount > 0) {
        parts.push_back("사용자 지정 입력 소스 " + count(summary.customDDCInputSourceCount) + "개");
    }
    if (summary.sdrHDRColorProfileAssignmentCount > 0) {
        parts.push_back("SDR/HDR 자동 전환 " + count(summary.sdrHDRColorProfileAssignmentCount) + "개");
    }
    // Without this case an empty list would leave a sentence with no subject, "가져온 는 적용하지 않음".
    if (parts.empty()) {
        return "가져온 화면별 저장값은 적용하지 않음";
    }
    return "가져온 " + joinedParts(parts, separator) + "는 적용하지 않음";
}

} // namespace ulvo::ChangePlanBuilder
