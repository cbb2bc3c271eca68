/*
 * Pins the DDC control codes to their bytes, Korean labels and orders. One table holds the
 * expected vocabulary: the first test walks it in step with the list of all cases, the second
 * sweeps the whole byte range to show that no other byte converts, and the third compares the
 * separate probe order. Adding, moving or relabelling a code needs a matching change here.
 */
#include "Models/DDC/DDCVCPCode.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Rows are matched to ddcVCPCodeAllCases by position, so the place of a row counts as much as its
// content.
struct CodeRow {
    std::uint8_t rawValue;
    DDCVCPCode code;
    const char* label;
};

// The whole vocabulary in declaration order.
const std::vector<CodeRow> vocabulary{
    {0x10, DDCVCPCode::brightness, "모니터 밝기"},
    {0x12, DDCVCPCode::contrast, "모니터 대비"},
    {0x13, DDCVCPCode::backlightControl, "백라이트 제어"},
    {0x14, DDCVCPCode::selectColorPreset, "색상 프리셋 선택"},
    {0x16, DDCVCPCode::redGain, "모니터 자체 RGB · 빨강"},
    {0x18, DDCVCPCode::greenGain, "모니터 자체 RGB · 초록"},
    {0x1A, DDCVCPCode::blueGain, "모니터 자체 RGB · 파랑"},
    {0x52, DDCVCPCode::activeControl, "활성 제어"},
    {0x60, DDCVCPCode::inputSource, "입력 소스"},
    {0x62, DDCVCPCode::audioVolume, "모니터 볼륨"},
    {0x6C, DDCVCPCode::redBlackLevel, "비디오 블랙 레벨 · 빨강"},
    {0x6E, DDCVCPCode::greenBlackLevel, "비디오 블랙 레벨 · 초록"},
    {0x70, DDCVCPCode::blueBlackLevel, "비디오 블랙 레벨 · 파랑"},
    {0x87, DDCVCPCode::sharpness, "선명도"},
    {0x8D, DDCVCPCode::audioMute, "오디오 음소거"},
    {0xAC, DDCVCPCode::horizontalFrequency, "수평 주파수"},
    {0xAE, DDCVCPCode::verticalFrequency, "수직 주파수"},
    {0xB2, DDCVCPCode::flatPanelSubPixelLayout, "평판 서브픽셀 배열"},
    {0xB6, DDCVCPCode::displayTechnologyType, "디스플레이 기술 유형"},
    {0xC0, DDCVCPCode::displayUsageTime, "디스플레이 사용 시간"},
    {0xC6, DDCVCPCode::applicationEnableKey, "애플리케이션 활성화 키"},
    {0xC8, DDCVCPCode::displayControllerType, "디스플레이 컨트롤러 유형"},
    {0xC9, DDCVCPCode::displayFirmwareLevel, "디스플레이 펌웨어 레벨"},
    {0xCA, DDCVCPCode::osdButtonControl, "OSD / 버튼 제어"},
    {0xCC, DDCVCPCode::osdLanguage, "OSD 언어"},
    {0xD6, DDCVCPCode::powerMode, "전원 모드"},
    {0xDC, DDCVCPCode::displayApplication, "디스플레이 애플리케이션"},
    {0xDF, DDCVCPCode::vcpVersion, "VCP 버전"},
};

TEST(DDCVCPCode, EveryCodeHasItsByteAndLabelInDeclarationOrder) {
    // The loop indexes both lists with one counter, so a size mismatch has to end the test here
    // instead of reading past the shorter list.
    ASSERT_EQ(ddcVCPCodeAllCases.size(), vocabulary.size());
    for (std::size_t index = 0; index < vocabulary.size(); ++index) {
        const auto& row = vocabulary[index];
        SCOPED_TRACE(row.label);
        EXPECT_EQ(ddcVCPCodeAllCases[index], row.code);
        EXPECT_EQ(rawValue(row.code), row.rawValue);
        EXPECT_EQ(label(row.code), row.label);
        EXPECT_EQ(ddcVCPCodeFromRawValue(row.rawValue), row.code);
    }
}

TEST(DDCVCPCode, OnlyTheKnownBytesNameACode) {
    int known = 0;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        if (const auto code = ddcVCPCodeFromRawValue(static_cast<std::uint8_t>(byte))) {
            EXPECT_EQ(rawValue(*code), byte);
            ++known;
        }
    }
    // 28 is the number of rows in the table, so a byte that converts without having a row fails
    // here.
    EXPECT_EQ(known, 28);
    EXPECT_EQ(ddcVCPCodeFromRawValue(0x11), std::nullopt);
    EXPECT_EQ(ddcVCPCodeFromRawValue(0x00), std::nullopt);
}

TEST(DDCVCPCode, ProbeOrderAsksTheEightControlsInItsOwnOrder) {
    // The order is not ascending: 0x60 comes last, after 0x62 and 0x8D, which is why the bytes are
    // compared in sequence.
    const std::vector<std::uint8_t> expected{0x10, 0x12, 0x16, 0x18, 0x1A, 0x62, 0x8D, 0x60};
    std::vector<std::uint8_t> bytes;
    for (const auto code : ddcVCPCodeProbeOrder) {
        bytes.push_back(rawValue(code));
    }
    EXPECT_EQ(bytes, expected);
}

} // namespace
} // namespace ulvo
