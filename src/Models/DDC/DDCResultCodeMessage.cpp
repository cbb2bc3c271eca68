/*
 * Turns a numeric monitor communication status into a Korean sentence for the user, whatever the
 * chosen language. Zero is the only code with a success text, and the negative ones name separate
 * causes.
 */
#include "Models/DDC/DDCResultCodeMessage.h"

namespace ulvo {

std::string ddcResultCodeMessage(std::int32_t status) {
    switch (status) {
    case 0: return "모니터가 응답했습니다.";
    case -1: return "내장 디스플레이는 외장 모니터 기능 확인 대상이 아닙니다.";
    case -2: return "이 컴퓨터가 이 화면의 모니터 설정 연결을 찾지 못했습니다.";
    case -3: return "이 연결에서는 모니터 설정 신호가 보이지 않습니다. 케이블·허브 또는 모니터 메뉴를 확인하세요.";
    case -4: return "모니터 설정 연결을 열지 못했습니다. 다른 케이블이나 포트를 시도해 보세요.";
    case -5: return "모니터로 확인 요청을 보내지 못했습니다. 케이블·허브 연결을 확인하세요.";
    case -6: return "모니터가 확인 요청을 끝까지 처리하지 못했습니다.";
    case -7: return "모니터 응답을 해석하지 못했습니다. 케이블·허브에 따라 생길 수 있습니다.";
    case -8: return "이 모니터는 해당 설정 항목에 응답하지 않습니다.";
    case -9: return "요청한 모니터 설정값이 허용 범위를 벗어났습니다.";
    case -10: return "모니터 연결이 바뀌어 이전 요청을 안전하게 중단했습니다.";
    case -1000: return "모니터 통신이 응답하지 않아 격리된 작업을 종료했습니다. 케이블·허브 연결을 확인하세요.";
    // Unlisted codes, positive ones included, get a general text, so the result is never empty.
    default: return "모니터 기능 확인 중 알 수 없는 문제가 발생했습니다.";
    }
}

} // namespace ulvo
