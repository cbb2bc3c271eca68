/*
 * Turns the error case into the text shown to the user: transport errors pass their own through,
 * the others get fixed sentences.
 */
#include "Services/DDC/Controller/DDCControllerError.h"

namespace ulvo {

std::string DDCControllerError::description() const {
    switch (errorCase) {
    case Case::transport: return text;
    case Case::connectionChanged: return "모니터 연결이 바뀌어 이전 요청을 안전하게 중단했습니다.";
    case Case::operationTimedOut:
        return "모니터 통신이 응답하지 않아 격리된 작업을 종료했습니다. 케이블·허브 연결을 확인하세요.";
    }
    return text;
}

} // namespace ulvo
