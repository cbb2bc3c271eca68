/*
 * Builds the Korean status text for a clean-up by plain concatenation; a failed count of zero or
 * less adds nothing, so 3, 2, 0 ends after the kept count.
 */
#include "Models/AdvancedColor/GeneratedColorProfileCleanupText.h"

namespace ulvo {

std::string generatedColorProfileCleanupText(std::int64_t deletedCount, std::int64_t keptCount,
                                             std::int64_t failedCount) {
    auto text = "생성한 색상 프로파일 파일 정리됨: 삭제 " + std::to_string(deletedCount) + "개 · 유지 " +
                std::to_string(keptCount) + "개";
    if (failedCount >= 1) {
        text += " · 실패 " + std::to_string(failedCount) + "개";
    }
    return text;
}

} // namespace ulvo
