/*
 * Decides whether a requested display mode may be applied and words the result. The gate looks the
 * request up in the list of modes just read, then tests the match against the current mode and the
 * HiDPI rule, and returns either a refusal text or the listed mode. After a switch, the same mode
 * comparison tells whether the display really took it. A separate function words the gamma table
 * check.
 */
#include "Services/Diagnostics/PrivateDisplayLabModeGate.h"

#include <cmath>

#include "Services/Diagnostics/PrivateDisplayLabReporter.h"

namespace ulvo {

namespace {

constexpr double labModeRefreshRateMatchLimit = 0.01;

} // namespace

bool PrivateDisplayLabModeGate::sameMode(const DisplayModeSnapshot& a, const DisplayModeSnapshot& b) {
    // Rates of 59.940 and 59.945 Hz count as one mode, while 59.94 and 60 Hz are 0.06 apart and
    // stay two.
    return a.modeNumber == b.modeNumber && a.width == b.width && a.height == b.height && a.pixelWidth == b.pixelWidth &&
           a.pixelHeight == b.pixelHeight && std::fabs(a.refreshRate - b.refreshRate) < labModeRefreshRateMatchLimit;
}

PrivateDisplayLabModeGate::Decision PrivateDisplayLabModeGate::decide(
    const DisplayModeSnapshot& requested, const std::vector<DisplayModeSnapshot>& listedModes,
    const std::optional<DisplayModeSnapshot>& currentMode, bool requiresHiDPI) {
    const DisplayModeSnapshot* found = nullptr;
    for (const auto& mode : listedModes) {
        if (sameMode(mode, requested)) {
            found = &mode;
            break;
        }
    }
    if (found == nullptr) {
        return Refused{"Lab 안전 게이트: 현재 창 시스템 모드 목록에 없는 모드는 적용할 수 없습니다: " +
                       requested.label()};
    }
    // Tested before the HiDPI rule, so a mode in use is refused as already in use even when it is
    // not HiDPI. An unknown current mode refuses nothing here.
    if (currentMode && sameMode(*currentMode, *found)) {
        return Refused{"이미 이 모드를 사용 중입니다: " + found->label()};
    }
    if (requiresHiDPI && !PrivateDisplayLabReporter::isHiDPI(*found)) {
        return Refused{"Lab 안전 게이트: 추천 HiDPI 적용은 HiDPI로 분류된 공개 모드만 허용합니다: " + found->label()};
    }
    return Switch{*found};
}

std::string PrivateDisplayLabModeGate::switchOutcomeText(
    const DisplayModeSnapshot& switched, const std::optional<DisplayModeSnapshot>& currentModeAfterwards,
    std::string_view successTitle) {
    if (!currentModeAfterwards) {
        return "모드 변경을 요청했지만 현재 모드로 확인하지 못했습니다: 확인되지 않음";
    }
    if (sameMode(*currentModeAfterwards, switched)) {
        return std::string(successTitle) + ": " + switched.label();
    }
    return "모드 변경을 요청했지만 현재 모드로 확인하지 못했습니다: " + currentModeAfterwards->label();
}

std::string colorPathLabTransferTableResultText(GammaTransferTableEvidence::ReadBackStatus status) {
    switch (status) {
    case GammaTransferTableEvidence::ReadBackStatus::matched:
        return "전송 테이블 확인 완료 · 창 시스템 저장값 일치 · 현재 저장한 색감이 화면에 보이는지 확인하세요";
    case GammaTransferTableEvidence::ReadBackStatus::mismatched:
        return "전송 테이블 확인 완료 · 창 시스템 저장값 불일치 · 현재 저장한 색감이 화면에 보이는지 확인하세요";
    // Leaves the switch for the last return, which also gives a text for a value outside the
    // enumerators.
    case GammaTransferTableEvidence::ReadBackStatus::unavailable: break;
    }
    return "전송 테이블 확인 완료 · 창 시스템 저장값 확인 불가 · 현재 저장한 색감이 화면에 보이는지 확인하세요";
}

} // namespace ulvo
