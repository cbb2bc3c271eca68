#include "Models/DDC/DDCReliabilityProbeStatus.h"

namespace ulvo {

std::string rawValue(DDCReliabilityProbeStatus status) {
    switch (status) {
    case DDCReliabilityProbeStatus::notRun:
        return "notRun";
    case DDCReliabilityProbeStatus::pending:
        return "pending";
    case DDCReliabilityProbeStatus::succeeded:
        return "succeeded";
    case DDCReliabilityProbeStatus::failed:
        return "failed";
    case DDCReliabilityProbeStatus::timedOut:
        return "timedOut";
    case DDCReliabilityProbeStatus::superseded:
        return "superseded";
    case DDCReliabilityProbeStatus::unknown:
        return "unknown";
    }
    return "unknown";
}

template <>
std::optional<DDCReliabilityProbeStatus> fromRawValue<DDCReliabilityProbeStatus>(std::string_view rawValue) {
    for (const auto status : ddcReliabilityProbeStatusAllCases) {
        if (ulvo::rawValue(status) == rawValue) {
            return status;
        }
    }
    return std::nullopt;
}

std::string displayLabel(DDCReliabilityProbeStatus status, QuillaneLanguage language) {
    switch (status) {
    case DDCReliabilityProbeStatus::notRun:
        return std::string(choosing(language, "아직 확인 기록 없음", "Not checked yet"));
    case DDCReliabilityProbeStatus::pending:
        return std::string(choosing(language, "확인 중", "Checking"));
    case DDCReliabilityProbeStatus::succeeded:
        return std::string(choosing(language, "응답 확인됨", "Response confirmed"));
    case DDCReliabilityProbeStatus::failed:
        return std::string(choosing(language, "응답 항목 없음", "No responding controls"));
    case DDCReliabilityProbeStatus::timedOut:
        return std::string(choosing(language, "시간 초과", "Timed out"));
    case DDCReliabilityProbeStatus::superseded:
        return std::string(choosing(language, "새 확인으로 대체됨", "Replaced by a newer check"));
    case DDCReliabilityProbeStatus::unknown:
        return std::string(choosing(language, "확인 상태 알 수 없음", "Unknown check status"));
    }
    return "";
}

} // namespace ulvo
