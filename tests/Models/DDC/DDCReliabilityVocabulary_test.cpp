/*
 * Pins down the fixed texts of three enumerations: the raw values used for storage and the Korean
 * and English labels shown to people. Each test hands the list of cases and a table of rows to one
 * shared template, which compares them position by position, so a table must follow the
 * declaration order. A new, renamed or moved case therefore needs a matching change in its table.
 * The bucket test also checks the JSON form.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/DDC/DDCReliabilityProbeStatus.h"
#include "Models/DDC/DDCWriteReliabilityStatus.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

struct LabelRow {
    const char* rawValue;
    const char* korean;
    const char* english;
};

// Checks a whole enumeration against its table: declaration order, raw value, both labels,
// and that construction from a raw value is exact (a changed first letter, also only its case,
// yields nothing).
template <typename Enumeration, std::size_t Count>
void expectVocabulary(const std::array<Enumeration, Count>& allCases, const std::vector<LabelRow>& rows) {
    // The sizes must match before the loop, which is bounded by the rows and indexes both lists.
    // More rows than cases would read past the array, and fewer would leave the last cases
    // unchecked.
    ASSERT_EQ(allCases.size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& row = rows[index];
        const auto value = allCases[index];
        // Puts the raw value into failure messages, because the assertions are shared by every row
        // of the three tables.
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(rawValue(value), row.rawValue);
        EXPECT_EQ(fromRawValue<Enumeration>(row.rawValue), value);
        EXPECT_EQ(displayLabel(value, Language::korean), row.korean);
        EXPECT_EQ(displayLabel(value, Language::english), row.english);

        std::string upper = row.rawValue;
        // A lowercase first letter is turned into its capital, so "notRun" becomes "NotRun". Other
        // characters move up by one, so "100to499ms" becomes "200to499ms". The changed text must
        // not match another raw value in the same table, or the check below would fail.
        upper[0] = static_cast<char>(upper[0] >= 'a' && upper[0] <= 'z' ? upper[0] - 'a' + 'A' : upper[0] + 1);
        EXPECT_EQ(fromRawValue<Enumeration>(upper), std::nullopt);
    }
}

TEST(DDCReliabilityVocabulary, ProbeStatusesCarryBothLabels) {
    expectVocabulary(ddcReliabilityProbeStatusAllCases,
                     {
                         {"notRun", "아직 확인 기록 없음", "Not checked yet"},
                         {"pending", "확인 중", "Checking"},
                         {"succeeded", "응답 확인됨", "Response confirmed"},
                         {"failed", "응답 항목 없음", "No responding controls"},
                         {"timedOut", "시간 초과", "Timed out"},
                         {"superseded", "새 확인으로 대체됨", "Replaced by a newer check"},
                         {"unknown", "확인 상태 알 수 없음", "Unknown check status"},
                     });
}

TEST(DDCReliabilityVocabulary, WriteStatusesCarryBothLabels) {
    expectVocabulary(ddcWriteReliabilityStatusAllCases,
                     {
                         {"noRecord", "아직 직접 적용 기록 없음", "No direct apply yet"},
                         {"pending", "직접 적용 중", "Direct apply in progress"},
                         {"succeeded", "최근 적용 성공", "Recent apply succeeded"},
                         {"failed", "최근 적용 실패", "Recent apply failed"},
                         {"timedOut", "최근 적용 시간 초과", "Recent apply timed out"},
                         {"readBackMismatch", "요청값 확인 불일치", "Requested value mismatch"},
                         {"transportFailure", "전송 실패", "Transport failed"},
                         {"settling", "전송 정리 중", "Transport settling"},
                         {"superseded", "새 요청으로 대체됨", "Replaced by a newer request"},
                         {"cancelled", "요청 취소됨", "Request cancelled"},
                         {"unknown", "적용 상태 알 수 없음", "Unknown apply status"},
                     });
}

TEST(DDCReliabilityVocabulary, DurationBucketsCarryBothLabelsWithEnDashes) {
    expectVocabulary(ddcReliabilityDurationBucketAllCases, {
                                                               {"none", "시간 기록 없음", "no time recorded"},
                                                               {"under100ms", "0.1초 미만", "under 0.1 sec"},
                                                               {"100to499ms", "0.1\u20130.5초", "0.1\u20130.5 sec"},
                                                               {"500to999ms", "0.5\u20131초", "0.5\u20131 sec"},
                                                               {"1to2s", "1\u20132초", "1\u20132 s"},
                                                               {"over2s", "2초 초과", "over 2 s"},
                                                           });
    // Stored by raw value, which for three buckets differs from the case name.
    EXPECT_EQ(nlohmann::json(DDCReliabilityDurationBucket::oneHundredTo499ms), nlohmann::json("100to499ms"));
    // The case name is refused on reading, and with an exception, not a silent fallback to some
    // default bucket.
    EXPECT_THROW(nlohmann::json("oneHundredTo499ms").get<DDCReliabilityDurationBucket>(), JSONDecodingError);
}

} // namespace
} // namespace ulvo
