/*
 * Turns the latest monitor check into texts and markers for a fixed list of controls, plus one
 * line and one marker that sum them up. A control's marker is worked out first and its phrase
 * follows from the marker, so the two can't disagree. The summary line is built from the finished
 * rows, while the summary marker goes back to the snapshot itself. Nothing is stored between
 * calls: the same snapshot and language give the same result.
 */
#include "Models/Support/MonitorCapability.h"

#include <array>

namespace ulvo {

namespace {

// The order here is the order of the rows and of the titles joined in the summary line.
constexpr std::array<DDCVCPCode, 4> everydayCodes{
    DDCVCPCode::brightness,
    DDCVCPCode::contrast,
    DDCVCPCode::inputSource,
    DDCVCPCode::audioVolume,
};

std::string capabilityText(Language language, std::string_view korean, std::string_view english) {
    return std::string(choosing(language, korean, english));
}

std::string title(DDCVCPCode code, Language language) {
    switch (code) {
    case DDCVCPCode::inputSource: return capabilityText(language, "입력 소스 전환", "Input source switching");
    case DDCVCPCode::audioVolume: return capabilityText(language, "스피커 볼륨", "Speaker volume");
    // Brightness and contrast come here, as only the other two everyday codes have wording of
    // their own above.
    default:
        // The code label is the one text here that has no English of its own.
        return localizedString(language, label(code));
    }
}

StatusMarker marker(DDCVCPCode code, const std::optional<DDCSnapshot>& snapshot) {
    if (!snapshot) {
        return StatusMarker::unchecked;
    }
    // An answer is looked for first, so a code found in both sets counts as confirmed.
    if (snapshot->values.contains(code)) {
        return StatusMarker::confirmed;
    }
    if (snapshot->unsupported.contains(code)) {
        return StatusMarker::unsupported;
    }
    // The check ran but has no record of this code, which is treated like no check at all.
    return StatusMarker::unchecked;
}

// Covers the three markers that marker() can return; the attention marker gets its own text in
// capabilities() and doesn't come through here.
std::string phrase(StatusMarker marker, Language language) {
    switch (marker) {
    case StatusMarker::confirmed: return capabilityText(language, "직접 제어 가능", "Direct control available");
    case StatusMarker::unsupported: return capabilityText(language, "기능 미확인", "Capability unverified");
    default: return capabilityText(language, "확인 필요", "Needs a check");
    }
}

} // namespace

namespace MonitorCapabilityReport {

std::vector<MonitorCapability> capabilities(const std::optional<DDCSnapshot>& snapshot, Language language) {
    std::vector<MonitorCapability> result;
    result.reserve(everydayCodes.size());
    // A check that never reached the monitor knows nothing of its controls: each says why.
    const bool unreached = snapshot && snapshot->hardwareAccessProblem;
    for (const auto code : everydayCodes) {
        const auto codeMarker = unreached ? StatusMarker::needsAttention : marker(code, snapshot);
        result.push_back({code, title(code, language),
                          unreached ? capabilityText(language, "이 컴퓨터에서 막힘", "Blocked on this computer")
                                    : phrase(codeMarker, language),
                          codeMarker});
    }
    return result;
}

std::string summaryLine(const std::optional<DDCSnapshot>& snapshot, bool isBuiltin, Language language) {
    if (isBuiltin) {
        return capabilityText(language, "내장 디스플레이 · 시스템 백라이트 조정 방식을 사용합니다",
                              "Built-in display · uses the system's backlight control");
    }
    // Only confirmed rows add a title, so an empty string after the loop means that no control is
    // confirmed. The branches below rely on that.
    std::string confirmedTitles;
    for (const auto& capability : capabilities(snapshot, language)) {
        if (capability.marker != StatusMarker::confirmed) {
            continue;
        }
        if (!confirmedTitles.empty()) {
            confirmedTitles += ", ";
        }
        confirmedTitles += capability.title;
    }
    // An access problem marks every row for attention, which leaves the titles empty. This test
    // must stay ahead of the general empty case, which would otherwise hide the reason.
    if (confirmedTitles.empty() && snapshot && snapshot->hardwareAccessProblem) {
        return capabilityText(language, "이 컴퓨터가 모니터 연결을 막고 있음 · 화면 색과 프리셋은 계속 쓸 수 있습니다",
                              "Monitor connection blocked on this computer · screen colors and presets stay usable");
    }
    if (!snapshot) {
        // Not checked in this run: the same words as the capability rows, never "unverified".
        return capabilityText(language, "확인 필요 · 화면 색과 프리셋은 계속 쓸 수 있습니다",
                              "Needs a check · screen colors and presets stay usable");
    }
    if (confirmedTitles.empty()) {
        return capabilityText(language, "기능 미확인 · 화면 색과 프리셋은 계속 쓸 수 있습니다",
                              "Capability unverified · screen colors and presets stay usable");
    }
    // With input source and volume confirmed, the English line reads "Direct control available ·
    // Input source switching, Speaker volume".
    return capabilityText(language, "직접 제어 가능", "Direct control available") + " · " + confirmedTitles;
}

StatusMarker summaryMarker(const std::optional<DDCSnapshot>& snapshot, bool isBuiltin) {
    if (isBuiltin) {
        return StatusMarker::confirmed;
    }
    // One answered control is enough, so the loop stops at the first. Without a snapshot marker()
    // gives unchecked for each code, and the loop falls through to the test below.
    for (const auto code : everydayCodes) {
        if (marker(code, snapshot) == StatusMarker::confirmed) {
            return StatusMarker::confirmed;
        }
    }
    if (!snapshot) {
        return StatusMarker::unchecked;
    }
    if (snapshot->hardwareAccessProblem) {
        return StatusMarker::needsAttention;
    }
    return StatusMarker::unsupported;
}

} // namespace MonitorCapabilityReport
} // namespace ulvo
