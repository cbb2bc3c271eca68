/*
 * Maps each experiment error to its fixed text.
 */
#include "Services/ColorProfiles/ColorProfileExperimentError.h"

namespace ulvo {

std::string errorDescription(ColorProfileExperimentError error) {
    switch (error) {
    case ColorProfileExperimentError::profileStateUnavailable:
        return "현재 색상 프로파일을 읽지 못해 실험을 안전하게 진행할 수 없습니다";
    case ColorProfileExperimentError::targetConnectionChanged:
        return "확인하는 동안 화면 연결이 바뀌어 색상 프로파일 실험을 실행하지 않았습니다";
    case ColorProfileExperimentError::previousProfileNotRestorable:
        return "현재 색상 프로파일의 복원 위치를 확인하지 못해 실험을 시작하지 않았습니다";
    }
    // Reached only by a value outside the three enumerators, which then reads like
    // profileStateUnavailable; without it such a value would run off the end.
    return "현재 색상 프로파일을 읽지 못해 실험을 안전하게 진행할 수 없습니다";
}

} // namespace ulvo
