#include "Models/Localization/CompiledLocalizationTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/Localization/EnglishRuntimeTranslationRows.h"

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

std::string lowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// A Korean text the table translates and the built-in rows translate again (as a phrase inside a
// longer message) reads the same in both: one name for one control or action, whatever the
// message around it. Only the case may differ, for where the phrase stands in its sentence, and
// the number of a noun, which Korean does not mark ("Presets" as a title, "preset" in a sentence).
bool sameWords(std::string_view table, std::string_view row) {
    const auto a = lowercased(table);
    const auto b = lowercased(row);
    return a == b || a == b + "s" || a + "s" == b;
}

TEST(CompiledLocalizationTables, AKoreanTextHasOneEnglishTextInBothTables) {
    const auto english = readCompiledLocalizationTable("en");
    ASSERT_TRUE(english);
    std::size_t shared = 0;
    for (const auto& row : englishRuntimeLiteralRows()) {
        const auto found = english->table.find(row.match);
        if (found == english->table.end()) continue;
        ++shared;
        EXPECT_TRUE(sameWords(found->second, row.replacement))
            << "\"" << row.match << "\" is \"" << found->second << "\" in the table and \"" << row.replacement
            << "\" in the built-in rows";
    }
    // The check above must have something to compare.
    EXPECT_GT(shared, 0u);
}

} // namespace
} // namespace ulvo
