// Every Korean text the program hands to the interface language in one piece (a status line, a
// single localised text) must read wholly in English. Without an entry, the built-in phrase rows
// translate only the words they know, and the user sees half a sentence in each language.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/Language.h"

namespace ulvo {
namespace {

struct LocalisedLiteral {
    int line = 0;
    std::string text;
    // The literal is the head of a message that goes on with a value (`"…: " + name`).
    bool continuesWithValue = false;
};

// Reads one ordinary string literal (adjacent literals joined) at `position`, which is at its
// opening quote; simple escapes are resolved. Leaves `position` after it.
std::string readSourceLiteral(std::string_view source, std::size_t& position) {
    std::string text;
    while (position < source.size() && source[position] == '"') {
        ++position;
        while (position < source.size() && source[position] != '"') {
            if (source[position] == '\\' && position + 1 < source.size()) {
                ++position;
                const char escaped = source[position];
                text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                text += source[position];
            }
            ++position;
        }
        ++position;
        while (position < source.size() && std::isspace(static_cast<unsigned char>(source[position]))) ++position;
    }
    return text;
}

void skipSourceSpace(std::string_view source, std::size_t& position) {
    while (position < source.size() && std::isspace(static_cast<unsigned char>(source[position]))) ++position;
}

// The Korean literals given whole to the interface language: the first argument of
// `reportStatus(…)`, the text of `localizedString(language, …)` and the one argument of the
// files' own `text(…)` helpers. A `text("…", "…")` pair carries its own English and is skipped.
std::vector<LocalisedLiteral> localisedSourceLiterals(std::string_view source) {
    std::vector<LocalisedLiteral> literals;
    const auto collect = [&](std::string_view call, bool afterFirstArgument, bool onlyArgument) {
        for (auto at = source.find(call); at != std::string_view::npos; at = source.find(call, at + 1)) {
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_')) continue;
            std::size_t position = at + call.size();
            if (afterFirstArgument) {
                int depth = 0;
                while (position < source.size() && !(depth == 0 && source[position] == ',')) {
                    if (source[position] == '(') ++depth;
                    if (source[position] == ')' && depth-- == 0) break;
                    ++position;
                }
                if (position >= source.size() || source[position] != ',') continue;
                ++position;
            }
            skipSourceSpace(source, position);
            if (position >= source.size() || source[position] != '"') continue;
            const auto line = 1 + static_cast<int>(std::count(source.begin(), source.begin() + position, '\n'));
            auto text = readSourceLiteral(source, position);
            const bool continuesWithValue = position < source.size() && source[position] == '+';
            if (onlyArgument && !continuesWithValue && (position >= source.size() || source[position] != ')')) continue;
            if (EnglishRuntimeLocalization::containsHangulSyllable(text))
                literals.push_back({line, std::move(text), continuesWithValue});
        }
    };
    collect("reportStatus(", false, false);
    collect("localizedString(", true, true);
    collect("text(", false, true);
    std::sort(literals.begin(), literals.end(),
              [](const LocalisedLiteral& a, const LocalisedLiteral& b) { return a.line < b.line; });
    return literals;
}

TEST(StatusTextsReadInEnglish, TheReaderFindsTheLocalisedTextsAndOnlyThose) {
    const std::string_view source = R"cpp(
reportStatus("화면 정보 " "새로 읽는 중…");
store_.reportStatus("저장했습니다", saved);
assignStatusMessage(localizedString(language(), "맞음 \"따옴표\""));
const auto a = text("한국어만");
const auto b = text("두 언어", "Both languages");
const auto c = context(  "이것은 아님");
const auto d = localizedString(language, name);
reportStatus("꺼진 단축키입니다: " + label);
mytext("다른 함수");
reportStatus(english);
)cpp";
    std::vector<std::string> found;
    for (const auto& literal : localisedSourceLiterals(source))
        found.push_back(std::to_string(literal.line) + " " + literal.text + (literal.continuesWithValue ? "+" : ""));
    EXPECT_EQ(found, (std::vector<std::string>{"2 화면 정보 새로 읽는 중…", "3 저장했습니다", "4 맞음 \"따옴표\"",
                                               "5 한국어만", "9 꺼진 단축키입니다: +"}));
}

TEST(StatusTextsReadInEnglish, EveryWholeTextOfTheSourcesHasEnglish) {
    const std::filesystem::path root = ULVO_SOURCE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(root / "src/Services/DisplayStore")) << root;
    std::size_t textsChecked = 0;
    std::ostringstream halfTranslated;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        for (const auto& literal : localisedSourceLiterals(contents.str())) {
            ++textsChecked;
            // A message's head is translated as the user meets it: with the value that follows.
            const auto english =
                localizedString(Language::english, literal.continuesWithValue ? literal.text + "Desk 2" : literal.text);
            if (EnglishRuntimeLocalization::containsHangulSyllable(english)) {
                halfTranslated << std::filesystem::relative(entry.path(), root).string() << ":" << literal.line << " \""
                               << literal.text << "\" reads \"" << english << "\"\n";
            }
        }
    }
    // A wrong root or a reader that finds nothing would pass without looking.
    EXPECT_GT(textsChecked, 300u);
    EXPECT_TRUE(halfTranslated.str().empty()) << halfTranslated.str();
}

} // namespace
} // namespace ulvo
