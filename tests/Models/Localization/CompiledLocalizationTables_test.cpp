#include "Models/Localization/CompiledLocalizationTables.h"

#include <gtest/gtest.h>

#include "Models/Localization/EnglishRuntimeLocalization.h"

namespace ulvo {
namespace {

// The shipped tables must read cleanly: a malformed table would silently contribute nothing.
TEST(CompiledLocalizationTables, ReadCleanlyAndMapKoreanToEnglish) {
    const auto english = readCompiledLocalizationTable("en");
    ASSERT_TRUE(english);
    ASSERT_FALSE(english->error) << english->error->message;
    ASSERT_FALSE(english->table.empty());
    for (const auto& [korean, translation] : english->table) {
        EXPECT_TRUE(EnglishRuntimeLocalization::containsHangulSyllable(korean)) << korean;
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(translation)) << translation;
        EXPECT_FALSE(translation.empty()) << korean;
    }

    // Korean texts are their own keys: the Korean table has nothing to map.
    const auto korean = readCompiledLocalizationTable("ko");
    ASSERT_TRUE(korean);
    EXPECT_FALSE(korean->error) << korean->error->message;
    EXPECT_TRUE(korean->table.empty());

    EXPECT_FALSE(readCompiledLocalizationTable("fr"));
    EXPECT_EQ(compiledLocalizationTables().at("en"), english->table);
}

} // namespace
} // namespace ulvo
