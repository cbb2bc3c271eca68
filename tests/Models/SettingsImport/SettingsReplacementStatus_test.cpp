/*
 * Checks the status messages shown after an import or a reset, and the display count for the
 * import message. The messages are built in Korean, numbers included, and then translated as
 * finished text, so the Korean wording and its English counterpart have to change together.
 */
#include "Models/SettingsImport/SettingsReplacementStatus.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Language.h"

namespace ulvo {
namespace {

namespace ReplacementStatus = SettingsReplacementStatus;

// The expected count is the size of the union of both key sets. With colour values for a and b and
// an offset for a, the sum of the sizes would be 3, but the answer is 2.
TEST(SettingsReplacementStatus, MappedDisplaysAreTheDistinctKeysOfColourValuesAndOffsets) {
    ColorAdjustment warm;
    warm.warmth = 0.4;
    struct MappedCountCase {
        const char* name;
        std::map<std::string, ColorAdjustment> adjustments;
        std::map<std::string, double> offsets;
        std::int64_t expected;
    };
    const std::vector<MappedCountCase> cases = {
        {"nothing mapped", {}, {}, 0},
        {"one colour value and one offset on another display", {{"a", warm}}, {{"b", 0.1}}, 2},
        {"a display with both counts once", {{"a", warm}, {"b", warm}}, {{"a", 0.1}}, 2},
        {"offsets only", {}, {{"a", -0.2}, {"c", 0.2}}, 2},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Created anew for each case, so that no entries are carried over from the one before.
        Preferences imported;
        imported.displayAdjustments = testCase.adjustments;
        imported.brightnessSyncCalibrationOffsetsByDisplayIdentity = testCase.offsets;
        EXPECT_EQ(ReplacementStatus::mappedDisplayCount(imported), testCase.expected);
    }
}

TEST(SettingsReplacementStatus, TextsInKoreanAndEnglish) {
    // Reports 2 deleted files, yet one case passes it with counts of 0 and 0 and expects it to be
    // left out. The numbers decide whether it is appended, not the text: at least one deleted or
    // failed file is needed.
    const std::string cleanup = "생성한 색상 프로파일 파일 정리됨: 삭제 2개 · 유지 1개";
    struct ReplacementTextCase {
        const char* name;
        std::string korean;
        std::string expectedKorean;
        std::string expectedEnglish;
    };
    // The common-settings import passes a count of 3 that appears in neither language, since in
    // that mode the saved display values stay as they are. The full import does show its count.
    const std::vector<ReplacementTextCase> cases = {
        {"global-only import", ReplacementStatus::importCompletedText(SettingsImportMode::globalOnly, 3),
         "공통 설정 가져오기 완료 — 현재 디스플레이 저장값은 그대로 유지했습니다",
         "Common settings import complete — the current display saved values were kept"},
        {"full import", ReplacementStatus::importCompletedText(SettingsImportMode::fullWithDisplayMapping, 2),
         "설정 가져오기 완료 — 2개 디스플레이 저장값을 연결했습니다. 자동 적용은 다음 명시적 새로고침 때 실행됩니다",
         "Settings import complete — mapped 2 display saved values. Auto-apply will run on the next explicit "
         "refresh."},
        {"reset, clean-up only kept files", ReplacementStatus::resetCompletedText(0, 0, cleanup),
         "모든 Ulvo 설정을 초기화했습니다", "All Ulvo settings were reset"},
        {"reset, clean-up deleted files", ReplacementStatus::resetCompletedText(2, 0, cleanup),
         "모든 Ulvo 설정을 초기화했습니다 · 생성한 색상 프로파일 파일 정리됨: 삭제 2개 · 유지 1개",
         "All Ulvo settings were reset · generated color profile files cleaned up: 2 deleted · 1 kept"},
        {"reset, clean-up failed on a file",
         ReplacementStatus::resetCompletedText(0, 1,
                                               "생성한 색상 프로파일 파일 정리됨: 삭제 0개 · 유지 0개 · 실패 1개"),
         "모든 Ulvo 설정을 초기화했습니다 · 생성한 색상 프로파일 파일 정리됨: 삭제 0개 · 유지 0개 · 실패 1개",
         "All Ulvo settings were reset · generated color profile files cleaned up: 0 deleted · 0 kept · 1 failed"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.korean, testCase.expectedKorean);
        // Translation starts from the assembled message, so it has to recognise the sentence
        // around the numbers and carry them over, including those in the appended clean-up part.
        EXPECT_EQ(localizedString(Language::english, testCase.korean), testCase.expectedEnglish);
    }
}

} // namespace
} // namespace ulvo
