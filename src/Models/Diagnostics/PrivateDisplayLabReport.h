#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/RawValue.h"

namespace ulvo {

// The read-only part of a display's lab card: its modes as the lab sees them, whether the
// private display frameworks could be loaded, and the safety rules the lab keeps.
struct PrivateDisplayLabReport {
    // One attempt to load one private display framework.
    struct FrameworkProbe {
        enum class Status {
            available,
            unavailable,
        };

        std::string name;
        Status status = Status::unavailable;
        std::string note;

        bool operator==(const FrameworkProbe&) const = default;
    };

    static constexpr const char* noInformationLabel = "정보 없음";
    static constexpr const char* publicModesOnlyLabel = "창 시스템 모드 목록에서만 적용";
    static constexpr const char* noPublicModesLabel = "창 시스템 모드 목록 없음 — 적용 차단";
    static constexpr const char* deferredWriteGate = "EDID/가상 디스플레이/HDR/XDR/비공개 쓰기 차단";
    static constexpr const char* readBackGate = "적용 후 현재 모드 다시 확인";

    DisplayID displayID = 0;
    // The platform's UUID of the display; absent when it gives none.
    std::optional<std::string> displayUUID;
    std::string currentModeLabel = noInformationLabel;
    std::string currentScaleLabel = noInformationLabel;
    std::int64_t totalModeCount = 0;
    std::int64_t hiDPIModeCount = 0;
    std::optional<std::string> maximumPixelModeLabel;
    // The best HiDPI mode other than the current one.
    std::optional<DisplayModeSnapshot> recommendedHiDPIMode;
    // The best of all modes, the current one included.
    std::optional<DisplayModeSnapshot> maximumPixelMode;
    std::vector<FrameworkProbe> frameworkProbes;
    std::string publicModeSafetyGateLabel = noPublicModesLabel;
    std::string deferredWriteGateLabel = deferredWriteGate;
    std::string readBackGateLabel = readBackGate;
    std::string applyPreviewLabel;

    bool operator==(const PrivateDisplayLabReport&) const = default;
};

// "available" or "unavailable".
std::string rawValue(PrivateDisplayLabReport::FrameworkProbe::Status status);
template <>
std::optional<PrivateDisplayLabReport::FrameworkProbe::Status> fromRawValue<
    PrivateDisplayLabReport::FrameworkProbe::Status>(std::string_view rawValue);

} // namespace ulvo
