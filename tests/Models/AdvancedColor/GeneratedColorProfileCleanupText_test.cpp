/*
 * Checks the cleanup summary in Korean as it is built and in English after translation, with the
 * failed count left out at zero.
 */
#include "Models/AdvancedColor/GeneratedColorProfileCleanupText.h"

#include <gtest/gtest.h>

#include "Models/Language.h"

namespace ulvo {
namespace {

TEST(GeneratedColorProfileCleanupTextTest, TheFailedCountAppearsOnlyWhenSomethingFailed) {
    struct Case {
        std::int64_t deleted;
        std::int64_t kept;
        std::int64_t failed;
        const char* korean;
        const char* english;
    };
    // Zero is still printed for deleted and kept; only a zero failed count drops its part.
    const Case cases[] = {
        {3, 1, 0, "생성한 색상 프로파일 파일 정리됨: 삭제 3개 · 유지 1개",
         "Generated color profile files cleaned up: 3 deleted · 1 kept"},
        {0, 2, 1, "생성한 색상 프로파일 파일 정리됨: 삭제 0개 · 유지 2개 · 실패 1개",
         "Generated color profile files cleaned up: 0 deleted · 2 kept · 1 failed"},
        {12, 0, 10, "생성한 색상 프로파일 파일 정리됨: 삭제 12개 · 유지 0개 · 실패 10개",
         "Generated color profile files cleaned up: 12 deleted · 0 kept · 10 failed"},
    };
    for (const auto& testCase : cases) {
        const auto text = generatedColorProfileCleanupText(testCase.deleted, testCase.kept, testCase.failed);
        EXPECT_EQ(text, testCase.korean);
        // The finished sentence is translated with its numbers already inside, so the lookup must
        // carry 12, 0 and 10 across.
        EXPECT_EQ(localizedString(Language::english, text), testCase.english);
    }
}

} // namespace
} // namespace ulvo
