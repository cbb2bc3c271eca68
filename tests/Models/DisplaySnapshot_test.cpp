/*
 * Checks the title shown for a display in Korean and English. Each row sets up one snapshot and is
 * checked in both languages, with or without a given name. The base name is the given name if
 * there is one, otherwise the screen name, and the marks for main and built-in follow it.
 */
#include "Models/DisplaySnapshot.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

struct TitleCase {
    const char* name;
    std::string displayName;
    bool isMain;
    bool isBuiltin;
    std::optional<std::string> givenName;
    const char* korean;
    const char* english;
};

class DisplayTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(DisplayTitle, InBothLanguages) {
    const auto& c = GetParam();
    DisplaySnapshot snapshot;
    // Stays 3 in every row, so the "Display 12" row shows that the number in the title comes from
    // the name and not from the id.
    snapshot.id = 3;
    snapshot.name = c.displayName;
    snapshot.isMain = c.isMain;
    snapshot.isBuiltin = c.isBuiltin;
    EXPECT_EQ(snapshot.title(Language::korean, c.givenName), c.korean);
    EXPECT_EQ(snapshot.title(Language::english, c.givenName), c.english);
}

// Only the whole names "Display <number>" and "Built-in Display" are translated, and only as
// screen names; a given name keeps even its outer spaces. The main mark comes before the built-in
// mark. Row names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Titles, DisplayTitle,
    ::testing::Values(
        TitleCase{"MainNumberedFallback", "Display 3", true, false, std::nullopt, "디스플레이 3 · 주 디스플레이",
                  "Display 3 · Main"},
        TitleCase{"MainBuiltInFallback", "Built-in Display", true, true, std::nullopt,
                  "내장 디스플레이 · 주 디스플레이 · 내장", "Built-in Display · Main · Built-in"},
        TitleCase{"SecondaryPlain", "Display 12", false, false, std::nullopt, "디스플레이 12", "Display 12"},
        TitleCase{"SuffixedNameIsNotTranslated", "Display 3 (2)", false, false, std::nullopt, "Display 3 (2)",
                  "Display 3 (2)"},
        TitleCase{"NoNumberIsNotTranslated", "Display ", false, false, std::nullopt, "Display ", "Display "},
        TitleCase{"CaseMatters", "display 3", false, false, std::nullopt, "display 3", "display 3"},
        TitleCase{"PrefixInsideNameIsNotTranslated", "My Display 3", false, false, std::nullopt, "My Display 3",
                  "My Display 3"},
        TitleCase{"ScreenNameKept", "LG UltraFine", false, false, std::nullopt, "LG UltraFine", "LG UltraFine"},
        TitleCase{"GivenNameNeverTranslated", "Display 3", false, true, std::string("Built-in Display"),
                  "Built-in Display · 내장", "Built-in Display · Built-in"},
        TitleCase{"GivenNameUsedUnchanged", "Display 3", true, false, std::string(" 책상 왼쪽 "),
                  " 책상 왼쪽  · 주 디스플레이", " 책상 왼쪽  · Main"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
