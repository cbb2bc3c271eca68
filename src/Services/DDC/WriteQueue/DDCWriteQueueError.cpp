/*
 * Maps each case of the error variant to a Korean message and, separately, to a failure category,
 * through two parallel visitors that branch on the case's type at compile time.
 */
#include "Services/DDC/WriteQueue/DDCWriteQueueError.h"

#include <type_traits>

namespace ulvo {

std::string DDCWriteQueueError::errorDescription() const {
    // The return type is spelled out because the branches yield both strings and literals, while
    // `std::visit` needs one type for every case.
    return std::visit(
        [](const auto& error) -> std::string {
            using Error = std::decay_t<decltype(error)>;
            // Without the decay, `Error` would be a const reference, match none of these types and
            // always fall to the last branch.
            if constexpr (std::is_same_v<Error, Transport>) {
                return error.text;
            } else if constexpr (std::is_same_v<Error, ReadBackMismatch>) {
                return label(error.code) + ": 요청한 값으로 확인되지 않았습니다 (요청 " +
                       std::to_string(error.requested) + ", 확인 " + std::to_string(error.observed) + ")";
            } else if constexpr (std::is_same_v<Error, Timeout>) {
                return "모니터 응답 시간이 초과되었습니다.";
            } else if constexpr (std::is_same_v<Error, Cancelled>) {
                return "모니터 설정 요청이 취소되었습니다.";
            } else {
                return "이전 모니터 설정 요청을 정리 중입니다. 잠시 후 다시 시도하세요.";
            }
        },
        value);
}

DDCWriteFailureCategory DDCWriteQueueError::failureCategory() const {
    return std::visit(
        [](const auto& error) {
            using Error = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<Error, Transport>) {
                return DDCWriteFailureCategory::transportFailure;
            } else if constexpr (std::is_same_v<Error, ReadBackMismatch>) {
                return DDCWriteFailureCategory::readBackMismatch;
            } else if constexpr (std::is_same_v<Error, Timeout>) {
                return DDCWriteFailureCategory::timeout;
            } else if constexpr (std::is_same_v<Error, Cancelled>) {
                return DDCWriteFailureCategory::cancelled;
            } else {
                // Settling lands here, as would a case newly added to the variant, so give a new
                // one its own branch in both functions.
                return DDCWriteFailureCategory::settling;
            }
        },
        value);
}

} // namespace ulvo
