#pragma once

#include <string>
#include <vector>

namespace ulvo {

// What an imported record carries for one display.
struct SettingsImportDisplayState {
    // The key under which the imported record stores the values; also the identifier.
    std::string identityRawValue;
    // `displayAdjustments` has an entry under the key.
    bool hasColorAdjustment = false;
    // `brightnessSyncCalibrationOffsetsByDisplayIdentity` has an entry under the key.
    bool hasBrightnessSyncCalibration = false;
    // `customDDCInputSourcesByDisplayIdentity` has a non-empty list under the key.
    bool hasCustomDDCInputSources = false;

    // The kinds of values carried, in this order: "색상값", "밝기 보정", "사용자 지정 입력 소스".
    std::vector<std::string> displayStateLabels() const;

    // "가져온 <kind> 연결" / "가져온 <kind> 건너뛰기": the kind is the single label when there is
    // exactly one, else "화면별 설정".
    std::string importTitleConnected() const;
    std::string importTitleSkipped() const;

    bool operator==(const SettingsImportDisplayState&) const = default;
};

} // namespace ulvo
