/*
 * Checks that savedName strips spaces, tabs and line breaks from both ends of a typed name, keeps
 * inner runs such as "a  b", and returns nullopt when nothing else remains.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Models/Scenes/CustomRecordRules.h"

namespace ulvo {
namespace {

TEST(CustomRecordRulesTest, SavedNameTrimsBothEndsAndRefusesBlankNames) {
    const struct {
        std::string typed;
        std::optional<std::string> expected;
    } cases[] = {
        {"  야간 작업\n", "야간 작업"}, {"\t Reading \r\n", "Reading"}, {"a  b", "a  b"}, {"", std::nullopt},
        {" \n\t ", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CustomRecordRules::savedName(testCase.typed), testCase.expected) << testCase.typed;
    }
}

} // namespace
} // namespace ulvo
