#include "Models/DDC/DDCSnapshot.h"

namespace ulvo {

std::string DDCSnapshot::supportedSummary() const {
    if (values.empty()) {
        return lastError.value_or("응답한 모니터 설정 항목 없음");
    }
    std::string summary;
    // The map is ordered by the code byte, which is the order the summary lists them in.
    for (const auto& [code, value] : values) {
        if (!summary.empty()) {
            summary += ", ";
        }
        summary += label(code);
    }
    return summary;
}

} // namespace ulvo
