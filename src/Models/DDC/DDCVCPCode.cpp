/*
 * Maps between VCP code bytes, enumerators and Korean labels. Bytes are looked up in the header's
 * list of all cases, so an enumerator left out of that list would not be found here; labels come
 * from a separate switch, so a new code needs an entry in both places.
 */
#include "Models/DDC/DDCVCPCode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

std::optional<DDCVCPCode> ddcVCPCodeFromRawValue(std::uint8_t rawValue) {
    // The byte is matched against listed cases rather than cast, because a cast would accept any
    // byte. For example, 0x10 gives brightness, while 0x11 belongs to no case and gives nothing.
    return caseWithUnderlyingValue(ddcVCPCodeAllCases, rawValue);
}

std::string label(DDCVCPCode code) {
    switch (code) {
    case DDCVCPCode::brightness: return "모니터 밝기";
    case DDCVCPCode::contrast: return "모니터 대비";
    case DDCVCPCode::backlightControl: return "백라이트 제어";
    case DDCVCPCode::selectColorPreset: return "색상 프리셋 선택";
    case DDCVCPCode::redGain: return "모니터 자체 RGB · 빨강";
    case DDCVCPCode::greenGain: return "모니터 자체 RGB · 초록";
    case DDCVCPCode::blueGain: return "모니터 자체 RGB · 파랑";
    case DDCVCPCode::activeControl: return "활성 제어";
    case DDCVCPCode::inputSource: return "입력 소스";
    case DDCVCPCode::audioVolume: return "모니터 볼륨";
    case DDCVCPCode::redBlackLevel: return "비디오 블랙 레벨 · 빨강";
    case DDCVCPCode::greenBlackLevel: return "비디오 블랙 레벨 · 초록";
    case DDCVCPCode::blueBlackLevel: return "비디오 블랙 레벨 · 파랑";
    case DDCVCPCode::sharpness: return "선명도";
    case DDCVCPCode::audioMute: return "오디오 음소거";
    case DDCVCPCode::horizontalFrequency: return "수평 주파수";
    case DDCVCPCode::verticalFrequency: return "수직 주파수";
    case DDCVCPCode::flatPanelSubPixelLayout: return "평판 서브픽셀 배열";
    case DDCVCPCode::displayTechnologyType: return "디스플레이 기술 유형";
    case DDCVCPCode::displayUsageTime: return "디스플레이 사용 시간";
    case DDCVCPCode::applicationEnableKey: return "애플리케이션 활성화 키";
    case DDCVCPCode::displayControllerType: return "디스플레이 컨트롤러 유형";
    case DDCVCPCode::displayFirmwareLevel: return "디스플레이 펌웨어 레벨";
    case DDCVCPCode::osdButtonControl: return "OSD / 버튼 제어";
    case DDCVCPCode::osdLanguage: return "OSD 언어";
    case DDCVCPCode::powerMode: return "전원 모드";
    case DDCVCPCode::displayApplication: return "디스플레이 애플리케이션";
    case DDCVCPCode::vcpVersion: return "VCP 버전";
    }
    // Reached only if the code holds a byte outside the enumerators, which a cast can produce.
    // With no default branch, compilers that check enum switches can point out a case without a
    // label.
    return "";
}

} // namespace ulvo
