/*
 * Checks the text and the failure category that write-queue errors report. Each row of the table
 * runs as a test of its own, which compares both answers of one ready-made error with the expected
 * ones.
 */
#include "Services/DDC/WriteQueue/DDCWriteQueueError.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ulvo {
namespace {

struct ErrorCase {
    const char* name;
    DDCWriteQueueError error;
    std::string text;
    DDCWriteFailureCategory category;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase; a failure then shows the row's name instead of its bytes.
void PrintTo(const ErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class DDCWriteQueueErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DDCWriteQueueErrorTest, EachErrorHasItsTextAndCategory) {
    EXPECT_EQ(GetParam().error.errorDescription(), GetParam().text);
    EXPECT_EQ(GetParam().error.failureCategory(), GetParam().category);
}

// The generator at the end turns each row's name into a test name suffix, so names must be unique
// and made of ASCII letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCWriteQueueErrorTest,
    ::testing::Values(ErrorCase{"transport", DDCWriteQueueError::transport("DDC 체크섬 오류"), "DDC 체크섬 오류",
                                DDCWriteFailureCategory::transportFailure},
                      ErrorCase{"readBackMismatch",
                                DDCWriteQueueError::readBackMismatch(DDCVCPCode::audioVolume, 65535, 0),
                                "모니터 볼륨: 요청한 값으로 확인되지 않았습니다 (요청 65535, 확인 0)",
                                DDCWriteFailureCategory::readBackMismatch},
                      ErrorCase{"timeout", DDCWriteQueueError::timeout(), "모니터 응답 시간이 초과되었습니다.",
                                DDCWriteFailureCategory::timeout},
                      ErrorCase{"cancelled", DDCWriteQueueError::cancelled(), "모니터 설정 요청이 취소되었습니다.",
                                DDCWriteFailureCategory::cancelled},
                      ErrorCase{"settling", DDCWriteQueueError::settling(),
                                "이전 모니터 설정 요청을 정리 중입니다. 잠시 후 다시 시도하세요.",
                                DDCWriteFailureCategory::settling}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
