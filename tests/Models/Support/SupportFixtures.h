#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/Support/DisplaySupportSummaryInput.h"
#include "Models/DisplayFixtures.h"

// Small displays in the states the support summary has to explain: the built-in panel, a
// monitor that answers, one that does not, one not checked yet, and one whose colour profile
// could not be read.
namespace ulvo::test::support {

inline DDCCapabilityBadge badge(DDCCapabilityBadgeKind kind, std::optional<std::string> detail = std::nullopt) {
    DDCCapabilityBadge result;
    result.kind = kind;
    result.title = rawValue(kind);
    result.detail = std::move(detail);
    return result;
}

inline DDCSnapshot probe(DisplayID id, const std::vector<DDCVCPCode>& answered,
                         const std::vector<DDCVCPCode>& silent = {},
                         std::optional<std::string> lastError = std::nullopt) {
    DDCSnapshot snapshot;
    snapshot.displayID = id;
    snapshot.busCount = 1;
    for (const auto code : answered) {
        snapshot.values[code] = DDCControlValue{code, 50, 100};
    }
    for (const auto code : silent) {
        snapshot.unsupported[code] = "응답 없음";
    }
    snapshot.lastError = std::move(lastError);
    return snapshot;
}

// Saved evidence with the given code bytes in each state (bytes the system does not know are
// allowed: older or odd monitors leave them in the cache).
inline DDCCapabilityEntry savedEvidence(const DisplaySnapshot& display, const std::vector<std::uint8_t>& supported,
                                        const std::vector<std::uint8_t>& unstable = {},
                                        const std::vector<std::uint8_t>& unsupported = {}) {
    DDCCapabilityEntry entry;
    entry.key = {DisplayIdentity::of(display).rawValue, DDCCapabilityCacheKey::connectionFingerprintFor(display)};
    entry.displayName = display.name;
    entry.hasReliableSerial = display.serialNumber != 0;
    entry.busCount = 1;
    const auto add = [&entry](std::uint8_t code, DDCCapabilityControlState state) {
        DDCCapabilityControlRecord record;
        record.codeRawValue = code;
        record.state = state;
        entry.controls[ddcCapabilityControlKey(code)] = record;
    };
    for (const auto code : supported) {
        add(code, DDCCapabilityControlState::supported);
    }
    for (const auto code : unstable) {
        add(code, DDCCapabilityControlState::unstable);
    }
    for (const auto code : unsupported) {
        add(code, DDCCapabilityControlState::unsupported);
    }
    return entry;
}

inline DisplayColorProfile profile(std::string id, std::string name, bool isCurrent) {
    DisplayColorProfile result;
    result.id = std::move(id);
    result.name = std::move(name);
    result.isCurrent = isCurrent;
    return result;
}

inline DisplayColorProfileState readProfiles(DisplayID id, std::vector<DisplayColorProfile> profiles) {
    return DisplayColorProfileState::available(id, "UUID-" + std::to_string(id), std::move(profiles));
}

inline DisplayColorProfileState unreadableProfiles(DisplayID id, std::optional<std::string> message) {
    DisplayColorProfileState state;
    state.displayID = id;
    state.availability = DisplayColorProfileState::Availability::unavailable;
    state.message = std::move(message);
    return state;
}

inline DisplayIdentityDescriptor descriptorOf(const DisplaySnapshot& display) {
    return DisplayIdentityDescriptorBuilder::descriptors({display}, {}).front();
}

inline DisplayModeSnapshot mode(std::int64_t width, std::int64_t height, double refreshRate) {
    return DisplayModeSnapshot::make(1, width, height, width, height, refreshRate, true);
}

// The built-in panel: platform brightness read, no monitor check (the badge still says
// unchecked, as it does for every display without saved evidence).
inline DisplaySupportSummaryInput builtInPanel() {
    DisplaySupportSummaryInput input;
    input.display = builtInDisplay(1);
    input.display.hardwareBrightness = 0.7;
    input.display.currentMode = DisplayModeSnapshot::make(1, 1512, 982, 3024, 1964, 120, true);
    input.identityDescriptor = descriptorOf(input.display);
    input.ddcBadge = badge(DDCCapabilityBadgeKind::unchecked, "확인 전에는 모니터 자체 설정 항목을 숨깁니다.");
    input.colorProfileState = readProfiles(1, {profile("p1", "Color LCD", true), profile("p2", "sRGB", false)});
    return input;
}

// An external monitor with a serial number that answered brightness, contrast and volume.
inline DisplaySupportSummaryInput answeringMonitor() {
    DisplaySupportSummaryInput input;
    input.display = externalDisplay(2, "Studio Panel", 901, {1512, 0, 2560, 1440});
    input.display.currentMode = mode(2560, 1440, 60);
    input.identityDescriptor = descriptorOf(input.display);
    input.ddcBadge = badge(DDCCapabilityBadgeKind::confirmed, "모니터 밝기, 모니터 대비, 모니터 볼륨");
    input.ddcSnapshot = probe(2, {DDCVCPCode::audioVolume, DDCVCPCode::brightness, DDCVCPCode::contrast});
    input.capabilityEntry = savedEvidence(input.display, {0x10, 0x12, 0x62});
    input.colorProfileState = readProfiles(2, {profile("p1", "Studio Panel", true)});
    input.ddcReliability.probeStatus = DDCReliabilityProbeStatus::succeeded;
    input.ddcReliability.probeDurationMilliseconds = 240;
    input.ddcReliability.supportedControlCount = 3;
    return input;
}

// An external monitor without serial number that answered nothing.
inline DisplaySupportSummaryInput silentMonitor() {
    DisplaySupportSummaryInput input;
    input.display = externalDisplay(3, "Display 3", 0, {4072, 0, 1920, 1080});
    input.display.currentMode = mode(1920, 1080, 60);
    input.identityDescriptor = descriptorOf(input.display);
    input.ddcBadge = badge(DDCCapabilityBadgeKind::unsupported, "응답한 모니터 설정 항목이 없습니다.");
    input.ddcSnapshot =
        probe(3, {}, {DDCVCPCode::inputSource, DDCVCPCode::brightness}, "모니터가 응답하지 않았습니다.");
    input.capabilityEntry = savedEvidence(input.display, {}, {}, {0x10, 0x60});
    input.colorProfileState = readProfiles(3, {profile("p1", "Generic", true)});
    input.ddcReliability.probeStatus = DDCReliabilityProbeStatus::failed;
    input.ddcReliability.unsupportedControlCount = 2;
    return input;
}

// An external monitor never checked: no check, no evidence, colour profile not read yet.
inline DisplaySupportSummaryInput uncheckedMonitor() {
    DisplaySupportSummaryInput input;
    input.display = externalDisplay(4, "Office Screen", 77, {0, 1440, 1920, 1080});
    input.identityDescriptor = descriptorOf(input.display);
    input.ddcBadge = badge(DDCCapabilityBadgeKind::unchecked, "확인 전에는 모니터 자체 설정 항목을 숨깁니다.");
    return input;
}

// An answering monitor whose colour profiles could not be read.
inline DisplaySupportSummaryInput monitorWithoutProfile() {
    auto input = answeringMonitor();
    input.colorProfileState = unreadableProfiles(2, "ColorSync가 이 디스플레이의 프로파일을 알려 주지 않았습니다.");
    return input;
}

} // namespace ulvo::test::support
