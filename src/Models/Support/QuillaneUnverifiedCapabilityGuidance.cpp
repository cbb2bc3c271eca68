#include "Models/Support/QuillaneUnverifiedCapabilityGuidance.h"

namespace ulvo {

std::optional<QuillaneUnverifiedCapabilityGuidance> QuillaneUnverifiedCapabilityGuidance::resolve(
    bool respondsToMonitorControls, QuillaneLanguage language) {
    if (respondsToMonitorControls) {
        return std::nullopt;
    }
    if (language == QuillaneLanguage::english) {
        return QuillaneUnverifiedCapabilityGuidance{
            "Monitor brightness can't be adjusted here",
            "This monitor does not answer the computer's request. That is not an error; it depends on the cable, the "
            "hub, and the monitor's own settings. Ulvo still adjusts this screen's color on the Adjust tab.",
            "Ulvo brightness stays usable",
            {"Turn on the DDC/CI item in the monitor's own settings.",
             "Remove any hub or dock and connect straight to the computer.",
             "Swap in a different cable and check again."},
            QuillaneStatusMarker::unsupported,
            "Check again",
            "Details",
        };
    }
    return QuillaneUnverifiedCapabilityGuidance{
        "모니터 밝기는 여기서 조절할 수 없습니다",
        "이 모니터가 컴퓨터의 요청에 응답하지 않습니다. 오류는 아니며, 케이블·허브·모니터 설정에 따라 달라집니다. 조정 "
        "화면의 화면 색 조절은 그대로 쓸 수 있습니다.",
        "Ulvo 밝기는 그대로 쓸 수 있습니다",
        {"모니터 설정에서 DDC/CI 항목을 켭니다", "허브나 도크를 빼고 컴퓨터에 직접 연결합니다",
         "다른 케이블로 바꿔 다시 확인합니다"},
        QuillaneStatusMarker::unsupported,
        "다시 확인",
        "자세히",
    };
}

} // namespace ulvo
