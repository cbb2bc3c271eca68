/*
 * Checks the texts offered for undoing a recent change, the default journal detail for each
 * status, and the removal of repeated journal targets. The prompt depends on the number of display
 * names: one is named in the message, several are just counted.
 */
#include "Models/RecoveryJournal/RecentChangeRecoveryPromptText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(RecentChangePromptTextTest, OneDisplayIsNamedSeveralAreCounted) {
    struct PromptTextCase {
        std::vector<std::string> names;
        std::string changeKind;
        RecentChangeRecoveryPromptText expected;
    };
    // The count is the number of names passed in, so twelve names read "12개" and none of them
    // appears. The change kind is put into the message as given.
    const std::vector<PromptTextCase> cases = {
        {{"Studio Display"},
         "색상 조정",
         {"방금 변경을 되돌릴 수 있어요", "Studio Display의 색상 조정 변경을 이전 Ulvo 색상값으로 되돌립니다."}},
        {{"Left", "Right"},
         "프리셋",
         {"여러 화면 변경을 되돌릴 수 있어요", "2개 디스플레이의 프리셋 변경을 직전 Ulvo 색상값으로 되돌립니다."}},
        {{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"},
         "비상 복구",
         {"여러 화면 변경을 되돌릴 수 있어요", "12개 디스플레이의 비상 복구 변경을 직전 Ulvo 색상값으로 되돌립니다."}},
    };
    for (const auto& [names, changeKind, expected] : cases) {
        const auto text = RecentChangeRecoveryPromptText::make(names, changeKind);
        EXPECT_EQ(text.title, expected.title) << names.size();
        EXPECT_EQ(text.message, expected.message) << names.size();
    }
}

TEST(RecentChangePromptTextTest, EveryStatusHasItsOwnDefaultJournalDetail) {
    struct DetailCase {
        RecoveryJournalStatus status;
        std::string detail;
    };
    const std::vector<DetailCase> cases = {
        {RecoveryJournalStatus::applied, "요청한 Ulvo 화면 색감 변경을 안전하게 마쳤습니다."},
        {RecoveryJournalStatus::partial, "가능한 화면에는 적용했고, 일부는 안전하게 건너뛰거나 실패했습니다."},
        {RecoveryJournalStatus::skipped, "대상을 확실히 고를 수 없어 변경하지 않았습니다."},
        {RecoveryJournalStatus::blocked, "조건이 맞지 않아 변경하지 않았습니다."},
        {RecoveryJournalStatus::undone, "이전 Ulvo 화면 색감 값으로 되돌렸습니다."},
    };
    // A status added to the enumeration without a row here fails at this line, so its default text
    // cannot go unchecked.
    ASSERT_EQ(cases.size(), recoveryJournalStatusAllCases.size());
    for (const auto& [status, detail] : cases) {
        EXPECT_EQ(defaultRecoveryJournalDetail(status), detail) << rawValue(status);
    }
}

TEST(RecoveryJournalTargetsTest, RepeatsOfOneDisplayGoLookAlikesWithOtherNumbersStay) {
    const std::string identityA = "vendor-1-model-2-serial-3-external";
    const std::string identityB = "vendor-1-model-2-serial-4-external";
    // Two targets are the same if both number and identity match; the label does not count. "Left
    // again" repeats {2, A} and goes, while "Twin" has the same identity but number 3 and stays.
    // "Twin again" goes too, although another target stands between it and its first occurrence.
    const std::vector<RecoveryJournalTarget> given = {
        {2, identityA, "Left"},  {2, identityA, "Left again"}, {3, identityA, "Twin"},
        {2, identityB, "Other"}, {3, identityA, "Twin again"},
    };
    // The first of the repeats is kept with its label, and the remaining targets keep their order.
    const std::vector<RecoveryJournalTarget> expected = {
        {2, identityA, "Left"}, {3, identityA, "Twin"}, {2, identityB, "Other"}};
    EXPECT_EQ(uniqueRecoveryJournalTargets(given), expected);
    EXPECT_TRUE(uniqueRecoveryJournalTargets({}).empty());
}

} // namespace
} // namespace ulvo
