/*
 * Checks how a raw control value and its maximum become a scaled value and a percent text, how a
 * snapshot sums up which codes answered, and which Korean text belongs to a result code. The value
 * and message checks are table driven: a row holds input and expected output, one parameterised
 * body compares them, and the row's name or status becomes the test name. The snapshot tests build
 * their state by hand, because the summary depends on both the stored values and the last error.
 */
#include "Models/DDC/DDCControlValue.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Models/DDC/DDCResultCodeMessage.h"
#include "Models/DDC/DDCSnapshot.h"

namespace ulvo {
namespace {

// The code is fixed to brightness because the scaling and percent tables vary only the two
// numbers.
DDCControlValue value(std::uint16_t current, std::uint16_t maximum) {
    return DDCControlValue{DDCVCPCode::brightness, current, maximum};
}

struct ScaledCase {
    const char* name;
    std::uint16_t maximum;
    double fraction;
    std::uint16_t expected;
};

class DDCControlValueScaled : public ::testing::TestWithParam<ScaledCase> {};

// The current value is 0 for every row, so the expected numbers follow from the maximum and the
// fraction alone.
TEST_P(DDCControlValueScaled, GivesTheRawValueForAFraction) {
    EXPECT_EQ(value(0, GetParam().maximum).scaledValue(GetParam().fraction), GetParam().expected);
}

// Results stay between 0 and the maximum. Halves round away from zero: 3 * 0.5 = 1.5 gives 2,
// while 100 * 0.494 = 49.4 gives 49. NaN needs its own row because it compares false with both
// limits, so a plain clamp would pass it on to the integer conversion.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCControlValueScaled,
    ::testing::Values(ScaledCase{"Half", 100, 0.5, 50}, ScaledCase{"NoMaximum", 0, 0.5, 0},
                      ScaledCase{"AboveOneIsTheMaximum", 100, 1.4, 100}, ScaledCase{"BelowZeroIsZero", 100, -0.2, 0},
                      ScaledCase{"HalfRoundsAwayFromZero", 3, 0.5, 2},
                      ScaledCase{"JustBelowHalfRoundsDown", 100, 0.494, 49},
                      ScaledCase{"FullSixteenBits", 65535, 1.0, 65535},
                      ScaledCase{"NotANumberIsZero", 100, std::numeric_limits<double>::quiet_NaN(), 0},
                      ScaledCase{"InfinityIsTheMaximum", 100, std::numeric_limits<double>::infinity(), 100}),
    [](const auto& info) { return std::string(info.param.name); });

struct PercentCase {
    const char* name;
    std::uint16_t current;
    std::uint16_t maximum;
    const char* expected;
};

class DDCControlValuePercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(DDCControlValuePercent, ShowsTheShareOfTheMaximum) {
    EXPECT_EQ(value(GetParam().current, GetParam().maximum).percentLabel(), GetParam().expected);
}

// 1 of 200 is 0.5 percent and rounds up to 1%, while 1 of 3 is 33.3 percent and gives 33%. With a
// maximum of 0 there is no share to compute, so the raw 7 is expected without a percent sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCControlValuePercent,
    ::testing::Values(PercentCase{"Half", 50, 100, "50%"}, PercentCase{"AboveIsCapped", 120, 100, "100%"},
                      PercentCase{"Zero", 0, 100, "0%"}, PercentCase{"NoMaximumShowsTheValue", 7, 0, "7"},
                      PercentCase{"HalfPercentRoundsUp", 1, 200, "1%"}, PercentCase{"OddMaximum", 1, 3, "33%"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DDCSnapshot, SupportedSummaryListsAnsweringCodesInCodeOrder) {
    DDCSnapshot snapshot;
    // Inserted volume first: the summary still follows the code bytes.
    snapshot.values[DDCVCPCode::audioVolume] = DDCControlValue{DDCVCPCode::audioVolume, 10, 100};
    snapshot.values[DDCVCPCode::brightness] = DDCControlValue{DDCVCPCode::brightness, 50, 100};
    snapshot.lastError = "ignored while something answered";
    EXPECT_EQ(snapshot.supportedSummary(), "모니터 밝기, 모니터 볼륨");
}

TEST(DDCSnapshot, SupportedSummaryWithoutAnswersFallsBackToTheErrorOrTheDefaultText) {
    DDCSnapshot snapshot;
    // A refusal alone adds nothing to the summary: neither the code nor its reason "no" appears in
    // the default text.
    snapshot.unsupported[DDCVCPCode::contrast] = "no";
    EXPECT_EQ(snapshot.supportedSummary(), "응답한 모니터 설정 항목 없음");
    // The refusal stays in place, so the error text is shown to replace the default text and not
    // the refusal.
    snapshot.lastError = "모니터 설정 연결은 있지만 응답한 항목이 없습니다.";
    EXPECT_EQ(snapshot.supportedSummary(), "모니터 설정 연결은 있지만 응답한 항목이 없습니다.");
}

struct MessageCase {
    std::int32_t status;
    const char* expected;
};

class DDCResultCodeMessageText : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DDCResultCodeMessageText, IsTheKoreanTextOfTheCode) {
    EXPECT_EQ(ddcResultCodeMessage(GetParam().status), GetParam().expected);
}

// The rows at -11, 1 and -999 sit right beside codes that have their own text, so a range check in
// place of exact matches would show up here.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCResultCodeMessageText,
    ::testing::Values(
        MessageCase{0, "모니터가 응답했습니다."},
        MessageCase{-1, "내장 디스플레이는 외장 모니터 기능 확인 대상이 아닙니다."},
        MessageCase{-2, "이 컴퓨터가 이 화면의 모니터 설정 연결을 찾지 못했습니다."},
        MessageCase{-3, "이 연결에서는 모니터 설정 신호가 보이지 않습니다. 케이블·허브 또는 모니터 메뉴를 확인하세요."},
        MessageCase{-4, "모니터 설정 연결을 열지 못했습니다. 다른 케이블이나 포트를 시도해 보세요."},
        MessageCase{-5, "모니터로 확인 요청을 보내지 못했습니다. 케이블·허브 연결을 확인하세요."},
        MessageCase{-6, "모니터가 확인 요청을 끝까지 처리하지 못했습니다."},
        MessageCase{-7, "모니터 응답을 해석하지 못했습니다. 케이블·허브에 따라 생길 수 있습니다."},
        MessageCase{-8, "이 모니터는 해당 설정 항목에 응답하지 않습니다."},
        MessageCase{-9, "요청한 모니터 설정값이 허용 범위를 벗어났습니다."},
        MessageCase{-10, "모니터 연결이 바뀌어 이전 요청을 안전하게 중단했습니다."},
        MessageCase{-1000, "모니터 통신이 응답하지 않아 격리된 작업을 종료했습니다. 케이블·허브 연결을 확인하세요."},
        MessageCase{-11, "모니터 기능 확인 중 알 수 없는 문제가 발생했습니다."},
        MessageCase{1, "모니터 기능 확인 중 알 수 없는 문제가 발생했습니다."},
        MessageCase{-999, "모니터 기능 확인 중 알 수 없는 문제가 발생했습니다."},
        MessageCase{std::numeric_limits<std::int32_t>::min(), "모니터 기능 확인 중 알 수 없는 문제가 발생했습니다."}),
    [](const auto& info) {
        const auto status = info.param.status;
        // Test names can't contain a minus sign, so -8 becomes "Minus8". Widening to 64 bits
        // before negating matters for the smallest 32-bit value, whose positive counterpart
        // 2147483648 doesn't fit in 32 bits.
        return status < 0 ? "Minus" + std::to_string(-static_cast<std::int64_t>(status)) : std::to_string(status);
    });

} // namespace
} // namespace ulvo
