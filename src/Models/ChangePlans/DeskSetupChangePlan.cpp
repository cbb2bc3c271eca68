/*
 * Compares a saved desk setup with the connected displays and describes, without changing
 * anything, what applying it would do. Displays are first grouped by identity, and each saved
 * target is matched to the one display that has its identity, or to none. setupPresetPlan turns
 * each target into a mode line, an arrangement line and one line per saved hardware action, then
 * counts them for the summary. setupPresetExecutableModeChanges repeats the matching and returns
 * just the mode switches that can be carried out, so its conditions and those of modeEntry have to
 * stay in step.
 */
#include "Models/ChangePlans/DeskSetupChangePlan.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "Foundation/FixedPointText.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayNameDistinction.h"

namespace ulvo::ChangePlanBuilder {
namespace {

using Entry = DisplayChangePlanEntry;
using ControlPath = ChangePlanControlPath;
using Risk = ChangePlanRisk;
using Policy = ChangePlanSideEffectPolicy;

constexpr const char* previewOnlyNote = "미리보기만 보여 주며 화면 설정은 바꾸지 않습니다.";
constexpr const char* noTargetHere = "현재 컴퓨터에서 대상 없음";

// The connected display a saved target belongs to.
struct TargetMatch {
    // Points into the caller's display list. Null both when nothing matches and when the match is
    // ambiguous, so isAmbiguous is what tells the two apart.
    const DisplaySnapshot* display = nullptr;
    // Two or more connected displays share the target's identity.
    bool isAmbiguous = false;
};

using DisplaysByIdentity = std::map<std::string, std::vector<const DisplaySnapshot*>>;

// The groups hold pointers to the elements of `displays`, so that vector must outlive them and
// must not be resized while they are in use.
DisplaysByIdentity groupedByIdentity(const std::vector<DisplaySnapshot>& displays) {
    DisplaysByIdentity groups;
    for (const auto& display : displays) {
        groups[DisplayIdentity::of(display).rawValue].push_back(&display);
    }
    return groups;
}

// Picks a display only when exactly one has the saved identity. With two identical monitors
// sharing an identity there is no way to tell which one was meant, so neither is chosen and the
// target is reported as ambiguous.
TargetMatch match(const DisplaySetupPresetTarget& target, const DisplaysByIdentity& groups) {
    const auto group = groups.find(target.displayIdentityRawValue);
    if (group == groups.end()) {
        return {};
    }
    if (group->second.size() == 1) {
        return {group->second.front(), false};
    }
    return {nullptr, true};
}

// What a plan's lines name a target by: its connected display's name, with what tells it apart
// from another connected display of that name, or the saved label without a display; the
// platform's fallback names ("Built-in Display", "Display 3") in Korean for Korean.
struct TargetLabeling {
    // Held by reference, so a labeling must not outlive the list it was made from.
    const std::vector<DisplaySnapshot>& visibleDisplays;
    Language language;

    std::string operator()(const DisplaySnapshot* display, const std::string& saved) const {
        return display != nullptr ? DisplayNameDistinction::distinctName(*display, visibleDisplays, language)
                                  : DisplayNameDistinction::keptName(saved, language);
    }
};

// An equal id settles it; otherwise every number has to agree, with a small tolerance for refresh
// rates that are stored as fractions. 59.940 and 59.943 Hz count as the same mode, while 59.94 and
// 60 Hz differ by 0.06 and do not.
bool isSameMode(const DisplaySetupPresetMode& saved, const DisplayModeSnapshot& current) {
    if (saved.id == current.id) {
        return true;
    }
    return saved.modeNumber == current.modeNumber && saved.width == current.width && saved.height == current.height &&
           saved.pixelWidth == current.pixelWidth && saved.pixelHeight == current.pixelHeight &&
           std::abs(saved.refreshRate - current.refreshRate) < 0.01;
}

// Describes what happens to the target's resolution and refresh rate. The entry starts out as a
// safe preview, and each early return leaves it so; only the last case, reached when every
// obstacle is ruled out, raises the risk and asks for confirmation. The id prefix names the case
// that was chosen.
Entry modeEntry(const DisplaySetupPresetTarget& target, const TargetMatch& matched, const TargetLabeling& label) {
    const DisplaySnapshot* display = matched.display;
    Entry entry;
    entry.controlPath = ControlPath::displayMode;
    entry.targetLabel = label(display, target.displayLabel);
    entry.targetIdentityRawValue = target.displayIdentityRawValue;
    entry.risk = Risk::safe;
    entry.sideEffectPolicy = Policy::previewOnly;
    std::string currentModeText;
    if (display != nullptr && display->currentMode) {
        currentModeText = display->currentMode->label();
    } else {
        // Tells a missing display apart from a connected one that does not report its mode.
        currentModeText = display == nullptr ? "현재 연결 대상 없음" : "현재 모드 알 수 없음";
    }

    if (!target.mode) {
        entry.id = "setup-mode-missing-" + target.id;
        entry.title = "해상도/주사율 정보 없음";
        entry.beforeValue = currentModeText;
        entry.afterValue = "저장된 모드 없음";
        entry.recoveryNote = "실행할 해상도/주사율 정보가 없어 화면 모드는 유지됩니다.";
        entry.sideEffectNote = previewOnlyNote;
        return entry;
    }
    const DisplaySetupPresetMode& saved = *target.mode;
    if (display == nullptr) {
        entry.id = "setup-mode-skipped-" + target.id;
        entry.title = "해상도/주사율 건너뜀";
        entry.beforeValue = matched.isAmbiguous ? "같은 식별자가 여러 개라 건너뜀" : noTargetHere;
        entry.afterValue = saved.label();
        entry.recoveryNote = "대상이 하나로 확인되지 않으면 해상도/주사율을 변경하지 않습니다.";
        entry.sideEffectNote = previewOnlyNote;
        return entry;
    }
    // Checked before the list of supported modes, so a display already in the saved mode is
    // reported as kept even if that list lacks the mode.
    if (display->currentMode && isSameMode(saved, *display->currentMode)) {
        entry.id = "setup-mode-current-" + target.id;
        entry.title = "해상도/주사율 유지";
        entry.beforeValue = display->currentMode->label();
        entry.afterValue = saved.label();
        entry.recoveryNote = "이미 저장된 모드와 같아 변경하지 않습니다.";
        entry.sideEffectNote = "적용해도 이 화면은 바꾸지 않습니다.";
        return entry;
    }
    const auto available = saved.matchingMode(display->modes);
    if (!available) {
        entry.id = "setup-mode-unavailable-" + target.id;
        entry.title = "해상도/주사율 건너뜀";
        entry.beforeValue = currentModeText;
        entry.afterValue = "지원 목록에 없음: " + saved.label();
        entry.recoveryNote = "현재 창 시스템이 알려 준 모드 목록에 없으므로 화면 모드는 유지됩니다.";
        entry.sideEffectNote = previewOnlyNote;
        return entry;
    }
    if (!display->currentMode) {
        // Without the current mode there is nothing to roll back to, so applying the setup
        // leaves this display alone; the line says so instead of promising a switch.
        entry.id = "setup-mode-unknown-current-" + target.id;
        entry.title = "해상도/주사율 건너뜀";
        entry.beforeValue = currentModeText;
        entry.afterValue = saved.label();
        entry.recoveryNote = "현재 모드를 알 수 없어 되돌릴 수 없으므로 해상도/주사율을 변경하지 않습니다.";
        entry.sideEffectNote = previewOnlyNote;
        return entry;
    }
    entry.id = "setup-mode-apply-" + target.id;
    entry.title = "해상도/주사율 변경 예정";
    entry.beforeValue = currentModeText;
    // Shows the mode found on the display rather than the saved record, because that is the one
    // setupPresetExecutableModeChanges hands over.
    entry.afterValue = available->label();
    entry.risk = Risk::screenLossRisk;
    entry.sideEffectPolicy = Policy::requiresConfirmation;
    entry.recoveryNote = "화면이 사라지면 데스크톱 디스플레이 설정이나 기존 모드로 되돌리세요.";
    entry.sideEffectNote = "적용을 누른 경우에만 이 화면의 해상도·주사율 변경을 요청합니다.";
    return entry;
}

DisplaySetupPresetBounds boundsOf(const DisplayRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// Each edge and size may be off by up to half a point, so rounding does not show as a difference:
// a width of 1920 against 1920.4 matches, against 1921 it differs.
bool differsByMoreThanHalfAPoint(const DisplaySetupPresetBounds& saved, const DisplayRect& current) {
    return std::abs(saved.x - current.x) > 0.5 || std::abs(saved.y - current.y) > 0.5 ||
           std::abs(saved.width - current.width) > 0.5 || std::abs(saved.height - current.height) > 0.5;
}

// Compares the saved position and size with the current ones for information only; both outcomes
// stay safe previews, whether or not the display is found.
Entry arrangementEntry(const DisplaySetupPresetTarget& target, const TargetMatch& matched,
                       const TargetLabeling& label) {
    const DisplaySnapshot* display = matched.display;
    Entry entry;
    entry.controlPath = ControlPath::settings;
    entry.risk = Risk::safe;
    entry.sideEffectPolicy = Policy::previewOnly;
    entry.targetLabel = label(display, target.displayLabel);
    entry.targetIdentityRawValue = target.displayIdentityRawValue;
    entry.afterValue = target.bounds.label();
    if (display == nullptr) {
        entry.id = "setup-arrangement-skipped-" + target.id;
        entry.title = "배치 정보 건너뜀";
        entry.beforeValue = matched.isAmbiguous ? "같은 식별자가 여러 개라 비교만 가능" : noTargetHere;
        entry.recoveryNote = "배치 정보는 기록으로만 보관합니다.";
        entry.sideEffectNote = "적용해도 화면 배치나 창 위치는 바꾸지 않습니다.";
        return entry;
    }
    entry.id = "setup-arrangement-" + target.id;
    entry.title = differsByMoreThanHalfAPoint(target.bounds, display->bounds) ? "배치 정보 차이" : "배치 정보 일치";
    entry.beforeValue = boundsOf(display->bounds).label();
    entry.recoveryNote = "적용해도 데스크톱 화면 배치는 바꾸지 않습니다.";
    entry.sideEffectNote = "비교용 정보입니다. 적용해도 화면 배치나 창 위치는 바꾸지 않습니다.";
    return entry;
}

// The value times 100 to the nearest whole number, halves away from zero, with all its digits.
// Recorded values are fractions from 0 to 1; a value whose percentage is not a finite number
// has no percentage to show.
std::optional<std::string> percentText(double normalizedValue) {
    const double percent = std::round(normalizedValue * 100);
    if (!std::isfinite(percent)) {
        return std::nullopt;
    }
    // A value such as -0.004 rounds to minus zero, which compares equal to 0 and is replaced by
    // plain 0.0 so that no sign can reach the text.
    return fixedPointText(percent == 0 ? 0.0 : percent, 0) + "%";
}

// Joins whatever the action recorded, in a fixed order, and leaves out what is absent or empty. A
// value of 0.45 with raw value 3 and no code gives "45% · raw 3"; an action with nothing to show
// gets a general text instead of an empty one.
std::string hardwareActionValueLabel(const DisplaySceneHardwareAction& action) {
    std::vector<std::string> parts;
    if (action.normalizedValue) {
        if (auto percent = percentText(*action.normalizedValue)) {
            parts.push_back(std::move(*percent));
        }
    }
    if (action.vcpCodeRawValue) {
        if (const auto code = ddcVCPCodeFromRawValue(*action.vcpCodeRawValue)) {
            parts.push_back(label(*code));
        } else {
            // Sixteen bytes are enough: six for "VCP 0x", at most eight hex digits for a 32-bit
            // unsigned, and the terminator.
            char text[16];
            std::snprintf(text, sizeof text, "VCP 0x%X", static_cast<unsigned>(*action.vcpCodeRawValue));
            parts.emplace_back(text);
        }
    }
    if (action.rawValue) {
        parts.push_back("raw " + std::to_string(*action.rawValue));
    }
    if (action.modeID && !action.modeID->empty()) {
        parts.push_back("mode " + *action.modeID);
    }
    if (action.note && !action.note->empty()) {
        parts.push_back(*action.note);
    }
    if (parts.empty()) {
        return "저장된 기기 정보";
    }
    std::string joined = parts.front();
    for (std::size_t index = 1; index < parts.size(); ++index) {
        joined += " · " + parts[index];
    }
    return joined;
}

// Adds one line per saved hardware action. The kind sets the title, path and risk, while
// everything after the switch is the same for all kinds.
void appendHardwareEntries(std::vector<Entry>& entries, const DisplaySetupPresetTarget& target,
                           const TargetMatch& matched, const TargetLabeling& label) {
    for (const auto& action : target.hardwareActions) {
        Entry entry;
        entry.id = "setup-hardware-" + target.id + "-" + action.id;
        switch (action.kind) {
        case DisplaySceneHardwareAction::Kind::brightness:
            entry.title = "저장된 밝기 정보";
            entry.controlPath = ControlPath::nativeBrightness;
            entry.risk = Risk::hardwarePersistent;
            break;
        case DisplaySceneHardwareAction::Kind::ddcControl:
            entry.title = "저장된 모니터 설정 정보";
            entry.controlPath = ControlPath::ddc;
            entry.risk = Risk::hardwarePersistent;
            break;
        case DisplaySceneHardwareAction::Kind::inputSource:
            entry.title = "저장된 입력 정보";
            entry.controlPath = ControlPath::ddc;
            entry.risk = Risk::hardwarePersistent;
            break;
        case DisplaySceneHardwareAction::Kind::displayMode:
            entry.title = "저장된 해상도 정보";
            entry.controlPath = ControlPath::displayMode;
            entry.risk = Risk::screenLossRisk;
            break;
        }
        // Set even for the risky kinds, since a setup does not run these actions. It also keeps a
        // saved display-mode action out of the count of modes to be changed.
        entry.sideEffectPolicy = Policy::previewOnly;
        entry.targetLabel = label(matched.display, target.displayLabel);
        // An action may name a display of its own; the target's identity is used when it does not.
        entry.targetIdentityRawValue = action.targetDisplayIdentityRawValue.value_or(target.displayIdentityRawValue);
        if (matched.display != nullptr) {
            entry.beforeValue = "현재 값 읽지 않음";
        } else {
            entry.beforeValue = matched.isAmbiguous ? "대상 모호" : "대상 없음";
        }
        entry.afterValue = hardwareActionValueLabel(action);
        entry.recoveryNote = "이 항목은 비교만 하므로 복구할 작업이 없습니다.";
        entry.sideEffectNote = "해상도 프리셋은 이 항목을 실행하지 않고 비교용으로만 보여 줍니다.";
        entries.push_back(std::move(entry));
    }
}

// Stands in when a preset has no targets, so the plan still has one line to show.
Entry emptySetupEntry(const DisplaySetupPreset& preset) {
    Entry entry;
    entry.id = "setup-empty-" + preset.id;
    entry.title = "저장된 해상도 프리셋 없음";
    entry.targetLabel = preset.name;
    entry.beforeValue = "현재 연결 상태";
    entry.afterValue = "적용할 대상 없음";
    entry.controlPath = ControlPath::settings;
    entry.risk = Risk::safe;
    entry.sideEffectPolicy = Policy::previewOnly;
    entry.recoveryNote = "아무 설정도 저장하거나 실행하지 않습니다.";
    entry.sideEffectNote = "미리보기만 표시합니다.";
    return entry;
}

} // namespace

DisplayChangePlan setupPresetPlan(const DisplaySetupPreset& preset, const std::vector<DisplaySnapshot>& visibleDisplays,
                                  Language language) {
    // The groups and the labeling both refer to visibleDisplays and are used only within this
    // call.
    const auto groups = groupedByIdentity(visibleDisplays);
    const TargetLabeling label{visibleDisplays, language};
    std::vector<Entry> entries;
    if (preset.targets.empty()) {
        entries.push_back(emptySetupEntry(preset));
    }
    for (const auto& target : preset.targets) {
        const TargetMatch matched = match(target, groups);
        // The order of these calls is the order of the lines in the plan: mode, arrangement, then
        // hardware actions for each target.
        entries.push_back(modeEntry(target, matched, label));
        entries.push_back(arrangementEntry(target, matched, label));
        appendHardwareEntries(entries, target, matched, label);
    }

    std::size_t applied = 0;
    std::size_t compared = 0;
    std::size_t skipped = 0;
    // The counts overlap, because a skipped line is also a preview. Take two targets without
    // hardware actions, one with a mode to switch and one not connected: the first gives a change
    // and a comparison, the second two skipped lines, so the summary reads 1 to change, 3 compared
    // and 2 skipped.
    for (const auto& entry : entries) {
        // The path alone is not enough, since kept, skipped and merely recorded modes use it as
        // well.
        if (entry.controlPath == ControlPath::displayMode && entry.sideEffectPolicy == Policy::requiresConfirmation) {
            ++applied;
        }
        if (entry.sideEffectPolicy == Policy::previewOnly) {
            ++compared;
        }
        // Skipped lines are recognised by this word in their title, so rewording the titles in
        // modeEntry or arrangementEntry changes the count.
        if (entry.title.find("건너뜀") != std::string::npos) {
            ++skipped;
        }
    }

    DisplayChangePlan plan;
    plan.id = "setup-preset-" + preset.id;
    plan.title = preset.name + " 적용 전 미리보기";
    plan.summary = "바뀔 해상도/주사율 " + std::to_string(applied) + "개 · 비교만 " + std::to_string(compared) +
                   "개 · 건너뜀 " + std::to_string(skipped) + "개";
    plan.entries = std::move(entries);
    return plan;
}

// Returns the switches that the plan shows as "setup-mode-apply-" lines, in target order. A target
// that fails a condition is passed over silently, as the plan is where the reason is given.
std::vector<DisplaySetupPresetModeChange> setupPresetExecutableModeChanges(
    const DisplaySetupPreset& preset, const std::vector<DisplaySnapshot>& visibleDisplays) {
    const auto groups = groupedByIdentity(visibleDisplays);
    // Names are always made for Korean here, as this function takes no language.
    const TargetLabeling label{visibleDisplays, Language::korean};
    std::vector<DisplaySetupPresetModeChange> changes;
    for (const auto& target : preset.targets) {
        if (!target.mode) {
            continue;
        }
        const TargetMatch matched = match(target, groups);
        const DisplaySnapshot* display = matched.display;
        // A null display covers both no match and an ambiguous one. The current mode is required
        // because it becomes the rollback mode below.
        if (display == nullptr || !display->currentMode) {
            continue;
        }
        const auto mode = target.mode->matchingMode(display->modes);
        if (!mode || isSameMode(*target.mode, *display->currentMode)) {
            continue;
        }
        DisplaySetupPresetModeChange change;
        // Target "a" on display 3 with mode "m1" gives "a-3-m1", which ties the change to one
        // target, display and mode.
        change.id = target.id + "-" + std::to_string(display->id) + "-" + mode->id;
        change.targetID = target.id;
        change.displayID = display->id;
        change.displayName = label(display, target.displayLabel);
        change.beforeModeLabel = display->currentMode->label();
        change.mode = *mode;
        change.rollbackMode = *display->currentMode;
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace ulvo::ChangePlanBuilder
