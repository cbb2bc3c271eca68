/*
 * Checks how a cache entry is turned into a readable line of supported controls and how its
 * records are picked by state. The summary cases fill an entry with records, set an optional
 * failure reason and compare the finished Korean text. The selection test compares sorted code
 * bytes, so it does not depend on the order in which records come back.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using State = DDCCapabilityControlState;

// Values, reason and dates stay empty because the summary and the selection are exercised through
// code and state alone.
DDCCapabilityControlRecord entryControlRecord(std::uint8_t code, State state) {
    return {code, state, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

struct SummaryCase {
    const char* name;
    std::vector<DDCCapabilityControlRecord> records;
    std::optional<std::string> displayFailureReason;
    const char* expected;
};

void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.name;
}

class SupportedSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SupportedSummary, ListsTheKnownSupportedCodesInCodeOrder) {
    DDCCapabilityEntry entry;
    for (const auto& r : GetParam().records) {
        // Records are filed under the decimal text of their code, so the map iterates in text
        // order, which differs from the order of the code bytes.
        entry.controls[std::to_string(r.codeRawValue)] = r;
    }
    entry.displayFailureReason = GetParam().displayFailureReason;
    EXPECT_EQ(entry.supportedSummary(), GetParam().expected);
}

// Names are joined by a comma and a space, sorted by code. One supported, known code is enough for
// the failure reason to be ignored. Supported codes without a name, such as 0x11, are left out,
// and if nothing else remains the text is the same as for no answer. The failure reason appears
// verbatim only when there is no name to show.
INSTANTIATE_TEST_SUITE_P(
    Entries, SupportedSummary,
    ::testing::Values(
        SummaryCase{"VolumeAndBrightness",
                    {entryControlRecord(0x62, State::supported), entryControlRecord(0x10, State::supported)},
                    std::nullopt,
                    "모니터 밝기, 모니터 볼륨"},
        // "141" sorts before "16" as text; the summary goes by the code byte.
        SummaryCase{"MuteAfterBrightness",
                    {entryControlRecord(0x8D, State::supported), entryControlRecord(0x10, State::supported)},
                    std::nullopt,
                    "모니터 밝기, 오디오 음소거"},
        SummaryCase{"OnlySupportedCount",
                    {entryControlRecord(0x10, State::unstable), entryControlRecord(0x12, State::unsupported),
                     entryControlRecord(0x60, State::supported)},
                    "ignored",
                    "입력 소스"},
        SummaryCase{"UnknownCodeSkipped",
                    {entryControlRecord(0x11, State::supported), entryControlRecord(0x12, State::supported)},
                    std::nullopt,
                    "모니터 대비"},
        SummaryCase{"NothingAnswered",
                    {entryControlRecord(0x10, State::unstable)},
                    std::nullopt,
                    "응답한 모니터 설정 항목 없음"},
        SummaryCase{"OnlyAnUnknownCode",
                    {entryControlRecord(0x11, State::supported)},
                    std::nullopt,
                    "응답한 모니터 설정 항목 없음"},
        SummaryCase{"FailureWithoutAnswers", {}, "DDC 버스를 찾지 못했습니다.", "DDC 버스를 찾지 못했습니다."}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// Reduces records to sorted code bytes, so the comparison covers which records were selected and
// not their order.
std::vector<std::uint8_t> codes(std::vector<DDCCapabilityControlRecord> records) {
    std::vector<std::uint8_t> result;
    for (const auto& r : records) {
        result.push_back(r.codeRawValue);
    }
    std::sort(result.begin(), result.end());
    return result;
}

TEST(DDCCapabilityEntryRecords, AreSelectedByState) {
    DDCCapabilityEntry entry;
    // The five records cover all three states, with supported and unstable occurring twice, so a
    // selection that stops at the first match would fail.
    for (const auto& r : {entryControlRecord(0x10, State::supported), entryControlRecord(0x12, State::unstable),
                          entryControlRecord(0x16, State::unsupported), entryControlRecord(0x8D, State::supported),
                          entryControlRecord(0x60, State::unstable)}) {
        entry.controls[std::to_string(r.codeRawValue)] = r;
    }
    EXPECT_EQ(codes(entry.supportedRecords()), (std::vector<std::uint8_t>{0x10, 0x8D}));
    EXPECT_EQ(codes(entry.unstableRecords()), (std::vector<std::uint8_t>{0x12, 0x60}));
    // An entry without controls yields an empty list.
    EXPECT_TRUE(DDCCapabilityEntry{}.supportedRecords().empty());
}

} // namespace
} // namespace ulvo
