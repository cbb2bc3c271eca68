/*
 * Decides who follows a brightness sync and what is reported about it, working only on the values
 * passed in. Target selection yields either a list of displays or the reason why the sync must not
 * run. For a single monitor there are separate answers for its calibration offset and for the
 * maximum its value is scaled with, where no maximum means that it is skipped. The summary then
 * turns the counts and the skipped texts into one status line.
 */
#include "Models/Brightness/BrightnessSyncRules.h"

#include <algorithm>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayIdentity.h"

namespace ulvo::BrightnessSyncRules {

std::string scopeFailureMessage(ScopeFailure failure) {
    switch (failure) {
    case ScopeFailure::groupNotFound: return "밝기 동기화: 선택한 그룹을 찾지 못했습니다";
    case ScopeFailure::sourceNotInGroup: return "밝기 동기화: 선택한 그룹에 이 디스플레이가 없습니다";
    }
    return "밝기 동기화: 선택한 그룹을 찾지 못했습니다";
}

TargetSelection targets(const std::vector<DisplaySnapshot>& displays, DisplayID source,
                        const std::optional<std::string>& groupID, const std::vector<DisplayGroup>& groups) {
    // Takes the list by value, so erasing leaves the caller's displays as they were.
    const auto withoutSource = [source](std::vector<DisplaySnapshot> list) {
        std::erase_if(list, [source](const DisplaySnapshot& display) { return display.id == source; });
        return list;
    };
    if (!groupID) return {withoutSource(displays), std::nullopt};

    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const DisplayGroup& candidate) { return candidate.id == *groupID; });
    // The group is looked up before the source, so a missing group is reported as such even when
    // the source display is gone too.
    if (group == groups.end()) return {{}, ScopeFailure::groupNotFound};

    const auto sourceDisplay = std::find_if(displays.begin(), displays.end(),
                                            [source](const DisplaySnapshot& display) { return display.id == source; });
    // Without a snapshot of the source there is no identity to look for among the members.
    if (sourceDisplay == displays.end()) return {{}, ScopeFailure::sourceNotInGroup};
    const auto& members = group->displayIdentityRawValues;
    if (std::find(members.begin(), members.end(), DisplayIdentity::of(*sourceDisplay).rawValue) == members.end())
        return {{}, ScopeFailure::sourceNotInGroup};

    // When the source is the group's only visible member the list is empty but no failure is set.
    return {withoutSource(group->visibleMembers(displays)), std::nullopt};
}

double calibrationOffset(const std::optional<DisplayIdentityDescriptor>& descriptor,
                         const std::map<std::string, double>& offsetsByDisplayIdentity) {
    if (!descriptor || descriptor->confidence == DisplayIdentityConfidence::ambiguous) return 0;
    const auto found = offsetsByDisplayIdentity.find(descriptor->rawIdentity);
    return found == offsetsByDisplayIdentity.end() ? 0 : found->second;
}

std::optional<std::uint16_t> eligibleDDCBrightnessMaximum(const MonitorEvidence& evidence) {
    if (evidence.ddcActivityBusy || evidence.vcpDumpBusy) return std::nullopt;
    if (evidence.badge != DDCCapabilityBadgeKind::confirmed) return std::nullopt;
    if (!evidence.capabilityEntry) return std::nullopt;
    const auto& controls = evidence.capabilityEntry->controls;
    const auto record = controls.find(ddcCapabilityControlKey(rawValue(DDCVCPCode::brightness)));
    if (record == controls.end() || record->second.state != DDCCapabilityControlState::supported) return std::nullopt;

    // A snapshot that reports a maximum of 0 does not end the search; the capability record is
    // tried next.
    if (evidence.snapshotBrightness && evidence.snapshotBrightness->maximum != 0)
        return evidence.snapshotBrightness->maximum;
    if (evidence.capabilityEntry->hasReliableSerial && record->second.maximumValue && *record->second.maximumValue != 0)
        return *record->second.maximumValue;
    return std::nullopt;
}

std::string skippedMonitorText(const std::string& displayLabel) {
    return displayLabel + ": 모니터 밝기 확인 필요";
}

std::string Summary::statusMessage() const {
    const int total = nativeRequestCount + ddcWriteCount;
    if (total <= 0 && skippedTexts.empty()) return "밝기 동기화: 연결된 다른 디스플레이 없음";
    // With 2 native requests, 1 DDC write and 1 skipped monitor this reads "3개 적용 요청", then ", 1개
    // 건너뜀 — " and that monitor's text. When all were skipped the count is 0.
    std::string message = "밝기 동기화: " + std::to_string(total) + "개 적용 요청";
    if (!skippedTexts.empty())
        message += ", " + std::to_string(skippedTexts.size()) + "개 건너뜀 — " + skippedTexts.front();
    return message;
}

} // namespace ulvo::BrightnessSyncRules
