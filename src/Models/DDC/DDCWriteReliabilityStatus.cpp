/*
 * Derives a reliability status from a finished write, then gives its raw text, its label in a
 * chosen language and whether it counts as a failure. A result goes first through
 * ddcWriteReliabilityStatus, and the status it yields can be passed to displayLabel or isFailure.
 * The functions keep no state. A new status needs an entry in the table, the header's list and
 * both status switches.
 */
#include "Models/DDC/DDCWriteReliabilityStatus.h"

#include <variant>

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto ddcWriteReliabilityStatusRawValues = rawValueTable<DDCWriteReliabilityStatus>(
    {
        {DDCWriteReliabilityStatus::noRecord, "noRecord"},
        {DDCWriteReliabilityStatus::pending, "pending"},
        {DDCWriteReliabilityStatus::succeeded, "succeeded"},
        {DDCWriteReliabilityStatus::failed, "failed"},
        {DDCWriteReliabilityStatus::timedOut, "timedOut"},
        {DDCWriteReliabilityStatus::readBackMismatch, "readBackMismatch"},
        {DDCWriteReliabilityStatus::transportFailure, "transportFailure"},
        {DDCWriteReliabilityStatus::settling, "settling"},
        {DDCWriteReliabilityStatus::superseded, "superseded"},
        {DDCWriteReliabilityStatus::cancelled, "cancelled"},
        {DDCWriteReliabilityStatus::unknown, "unknown"},
    },
    DDCWriteReliabilityStatus::unknown);
// A status missing from the table or from the header's list fails the build here; the switches
// below are not covered by this check.
static_assert(ddcWriteReliabilityStatusRawValues.listsExactly(ddcWriteReliabilityStatusAllCases));

std::string rawValue(DDCWriteReliabilityStatus status) {
    return std::string(ddcWriteReliabilityStatusRawValues.rawValue(status));
}

template <>
std::optional<DDCWriteReliabilityStatus> fromRawValue<DDCWriteReliabilityStatus>(std::string_view rawValue) {
    return ddcWriteReliabilityStatusRawValues.fromRawValue(rawValue);
}

// The language is applied at the time of the call and the result is a plain string, so the label
// has to be requested again after a language change.
std::string displayLabel(DDCWriteReliabilityStatus status, Language language) {
    switch (status) {
    case DDCWriteReliabilityStatus::noRecord:
        return std::string(choosing(language, "아직 직접 적용 기록 없음", "No direct apply yet"));
    case DDCWriteReliabilityStatus::pending:
        return std::string(choosing(language, "직접 적용 중", "Direct apply in progress"));
    case DDCWriteReliabilityStatus::succeeded:
        return std::string(choosing(language, "최근 적용 성공", "Recent apply succeeded"));
    case DDCWriteReliabilityStatus::failed:
        return std::string(choosing(language, "최근 적용 실패", "Recent apply failed"));
    case DDCWriteReliabilityStatus::timedOut:
        return std::string(choosing(language, "최근 적용 시간 초과", "Recent apply timed out"));
    case DDCWriteReliabilityStatus::readBackMismatch:
        return std::string(choosing(language, "요청값 확인 불일치", "Requested value mismatch"));
    case DDCWriteReliabilityStatus::transportFailure:
        return std::string(choosing(language, "전송 실패", "Transport failed"));
    case DDCWriteReliabilityStatus::settling:
        return std::string(choosing(language, "전송 정리 중", "Transport settling"));
    case DDCWriteReliabilityStatus::superseded:
        return std::string(choosing(language, "새 요청으로 대체됨", "Replaced by a newer request"));
    case DDCWriteReliabilityStatus::cancelled:
        return std::string(choosing(language, "요청 취소됨", "Request cancelled"));
    case DDCWriteReliabilityStatus::unknown:
        return std::string(choosing(language, "적용 상태 알 수 없음", "Unknown apply status"));
    }
    return "";
}

// The outcome is examined before the failure category, so a category set on an applied or
// superseded result has no effect. noRecord and pending are not produced here, since a result
// exists only once a write has ended.
DDCWriteReliabilityStatus ddcWriteReliabilityStatus(const DDCWriteResult& result) {
    if (std::holds_alternative<DDCWriteResultOutcome::Applied>(result.outcome.value)) {
        return DDCWriteReliabilityStatus::succeeded;
    }
    if (std::holds_alternative<DDCWriteResultOutcome::SupersededBy>(result.outcome.value)) {
        return DDCWriteReliabilityStatus::superseded;
    }
    // Only a failed outcome gets this far. The check must come before the switch, because
    // dereferencing an empty optional is undefined. An absent category gives failed, whereas a
    // category of unknown gives unknown; both count as failures.
    if (!result.failureCategory) {
        return DDCWriteReliabilityStatus::failed;
    }
    switch (*result.failureCategory) {
    case DDCWriteFailureCategory::timeout: return DDCWriteReliabilityStatus::timedOut;
    case DDCWriteFailureCategory::readBackMismatch: return DDCWriteReliabilityStatus::readBackMismatch;
    case DDCWriteFailureCategory::transportFailure: return DDCWriteReliabilityStatus::transportFailure;
    case DDCWriteFailureCategory::settling: return DDCWriteReliabilityStatus::settling;
    // A cancelled write arrives as a failed outcome with this category, yet isFailure returns
    // false for the status it gets here.
    case DDCWriteFailureCategory::cancelled: return DDCWriteReliabilityStatus::cancelled;
    case DDCWriteFailureCategory::unknown: return DDCWriteReliabilityStatus::unknown;
    }
    // Covers a category value outside the enumerators; the unknown status makes it count as a
    // failure.
    return DDCWriteReliabilityStatus::unknown;
}

// Lists the statuses on both sides instead of using a default, so whoever adds a status has to
// decide where it belongs.
bool isFailure(DDCWriteReliabilityStatus status) {
    switch (status) {
    case DDCWriteReliabilityStatus::failed:
    case DDCWriteReliabilityStatus::timedOut:
    case DDCWriteReliabilityStatus::readBackMismatch:
    case DDCWriteReliabilityStatus::transportFailure:
    case DDCWriteReliabilityStatus::settling:
    // A failure whose cause could not be classified is still a failure, so unknown belongs in this
    // group.
    case DDCWriteReliabilityStatus::unknown: return true;
    case DDCWriteReliabilityStatus::noRecord:
    // A write still in progress has not failed yet, and noRecord means there is nothing to judge.
    case DDCWriteReliabilityStatus::pending:
    case DDCWriteReliabilityStatus::succeeded:
    case DDCWriteReliabilityStatus::superseded:
    case DDCWriteReliabilityStatus::cancelled: return false;
    }
    // A value outside the enumerators is not counted as a failure.
    return false;
}

} // namespace ulvo
