#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Ulvo runs on Linux: a text that names another operating system's services (its name, its
// colour-management service, its menu bar, settings application, login items or permission
// pages, its private frameworks, its modifier-key signs) names something the user cannot find.
// Every string literal of the sources and every entry of the translation tables is read, so a new
// text cannot bring such a name back.

struct InterfaceTextLiteral {
    int line = 0;
    std::string text;
};

// The string literals of C++ or C source, in order: ordinary ones with their escapes kept as
// written, raw ones, and those with an encoding prefix. Comments and character literals are skipped.
std::vector<InterfaceTextLiteral> interfaceTextLiterals(std::string_view source) {
    std::vector<InterfaceTextLiteral> found;
    int line = 1;
    std::size_t at = 0;
    const auto advanceTo = [&](std::size_t end) {
        line += static_cast<int>(std::count(source.begin() + static_cast<std::ptrdiff_t>(at),
                                            source.begin() + static_cast<std::ptrdiff_t>(std::min(end, source.size())),
                                            '\n'));
        at = std::min(end, source.size());
    };
    while (at < source.size()) {
        const char c = source[at];
        if (source.substr(at, 8) == "#include") {
            // A header's name is not a text.
            advanceTo(source.find('\n', at));
        } else if (source.substr(at, 2) == "//") {
            advanceTo(source.find('\n', at));
        } else if (source.substr(at, 2) == "/*") {
            const auto end = source.find("*/", at + 2);
            advanceTo(end == std::string_view::npos ? source.size() : end + 2);
        } else if (c == 'R' && source.substr(at, 2) == "R\"") {
            const auto open = source.find('(', at + 2);
            if (open == std::string_view::npos) break;
            const std::string closing = ")" + std::string(source.substr(at + 2, open - at - 2)) + "\"";
            const auto close = source.find(closing, open + 1);
            if (close == std::string_view::npos) break;
            found.push_back({line, std::string(source.substr(open + 1, close - open - 1))});
            advanceTo(close + closing.size());
        } else if (c == '"' || c == '\'') {
            std::size_t end = at + 1;
            while (end < source.size() && source[end] != c && source[end] != '\n') {
                end += source[end] == '\\' ? 2 : 1;
            }
            if (c == '"') found.push_back({line, std::string(source.substr(at + 1, end - at - 1))});
            advanceTo(end + 1);
        } else if ((std::isalnum(static_cast<unsigned char>(c)) || c == '_') && at + 1 < source.size()) {
            // A whole identifier or number, so that the R of a word ending in R is not read as a
            // raw string's prefix and the ' of a digit separator not as a character literal.
            std::size_t end = at;
            while (end < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_' ||
                    (source[end] == '\'' && end > at && std::isdigit(static_cast<unsigned char>(source[at]))))) {
                ++end;
            }
            // An encoding prefix (u8, u, U, L, or its raw form) belongs to the literal after it.
            const auto word = source.substr(at, end - at);
            const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L" || word == "u8R" ||
                                word == "uR" || word == "UR" || word == "LR";
            if (prefix && end < source.size() && source[end] == '"') {
                at = word.back() == 'R' ? end - 1 : end;
            } else {
                advanceTo(end);
            }
        } else {
            advanceTo(at + 1);
        }
    }
    return found;
}

bool interfaceTextIsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The first name of another system's service that `text` holds, if any.
std::optional<std::string> interfaceTextOtherSystemName(std::string_view text) {
    static constexpr std::array<std::string_view, 41> names{"macOS",
                                                            "Apple",
                                                            "MacBook",
                                                            "ColorSync",
                                                            "Retina",
                                                            "menu bar",
                                                            "Menu Bar",
                                                            "menubar",
                                                            "메뉴 막대",
                                                            "메뉴바",
                                                            "System Settings",
                                                            "System Preferences",
                                                            "시스템 설정",
                                                            "시스템 환경설정",
                                                            "Login Items",
                                                            "login items",
                                                            "로그인 항목",
                                                            "Accessibility permission",
                                                            "Accessibility Settings",
                                                            "Accessibility settings",
                                                            "손쉬운 사용",
                                                            "x-apple",
                                                            "VoiceOver",
                                                            "rivate framework",
                                                            "rivate Framework",
                                                            "비공개 프레임워크",
                                                            "\u2318",
                                                            "\u2325",
                                                            "\u2303",
                                                            // its automation app, its widgets and its
                                                            // control centre (keyboard "shortcuts" are
                                                            // ours: 단축키)
                                                            "단축어",
                                                            "개인 자동화",
                                                            "personal automation",
                                                            "in Shortcuts",
                                                            "Shortcuts and URL",
                                                            "URL/Shortcuts",
                                                            "App Shortcuts",
                                                            "App Intents",
                                                            "앱 인텐트",
                                                            "WidgetKit",
                                                            "Control Center",
                                                            "제어 센터"};
    for (const auto name : names) {
        if (text.find(name) != std::string_view::npos) return std::string(name);
    }
    if (text.find("\u21E7") != std::string_view::npos) return std::string("\u21E7");
    // "Mac" as a word of its own, in English or followed by a Korean particle.
    for (auto at = text.find("Mac"); at != std::string_view::npos; at = text.find("Mac", at + 1)) {
        const bool startsWord = at == 0 || !interfaceTextIsAsciiLetter(text[at - 1]);
        const bool endsWord = at + 3 == text.size() || !interfaceTextIsAsciiLetter(text[at + 3]);
        if (startsWord && endsWord) return std::string("Mac");
    }
    return std::nullopt;
}

// Literals that are not texts for a person but names that stored files, reports and the platform
// layer's registry rely on; each is allowed exactly as written.
bool interfaceTextIsAllowedIdentifier(std::string_view literal) {
    // Recovery-journal details that earlier versions wrote for requests over D-Bus: stored
    // journals hold them, so the English table keeps translating them.
    static constexpr std::array<std::string_view, 6> storedJournalDetails{
        "단축어 프리셋을 적용할 수 없어 변경하지 않았습니다.",
        "단축어 작업 모드를 적용할 수 없어 변경하지 않았습니다.",
        "단축어로 요청한 프리셋은 저장했고, 조정한 색감 적용이 꺼져 있어 현재 화면은 원래 색으로 유지했습니다.",
        "단축어로 요청한 작업 모드는 저장했고, 조정한 색감 적용이 꺼져 있어 현재 화면은 원래 색으로 유지했습니다.",
        "단축어로 요청한 Ulvo 화면 색감 프리셋을 적용했습니다.",
        "단축어로 요청한 Ulvo 작업 모드의 화면 색감을 적용했습니다."};
    return literal == "MacOS" // the folder of a test bundle's executable
           || std::find(storedJournalDetails.begin(), storedJournalDetails.end(), literal) !=
                  storedJournalDetails.end();
}

struct InterfaceTextFinding {
    std::string place;
    std::string name;
    std::string text;
};

std::vector<InterfaceTextFinding> interfaceTextFindings(const std::string& place, std::string_view source) {
    std::vector<InterfaceTextFinding> findings;
    for (const auto& literal : interfaceTextLiterals(source)) {
        if (interfaceTextIsAllowedIdentifier(literal.text)) continue;
        if (auto name = interfaceTextOtherSystemName(literal.text)) {
            findings.push_back({place + ":" + std::to_string(literal.line), *name, literal.text});
        }
    }
    return findings;
}

TEST(InterfaceTextsNameThisSystem, TheLiteralReaderFindsEveryTextAndOnlyTexts) {
    const std::string_view source = R"cpp(
// Not a text: "macOS" in a comment.
/* Nor "Kept on this Mac only" here. */
const char* one = "이 Mac에만 보관됩니다";
const char* two = u8"Open \"Accessibility Settings\"";
const char* three = R"~(ColorSync ")" profile)~";
const char quote = '"';
const auto number = 1'000'000;
const char* four = "macOSVersion";
const char* five = "MacBook" "ready";
const char* six = "Macro keys and iMacros"; // names that only contain the letters
const char* seven = "단축어에서 시간 기반 개인 자동화를 만듭니다.";
const char* eight = "Open Settings for Shortcuts: 전역 작업 모드 단축키";
#include "Platform/ProfileRegistryValue.h"
)cpp";
    const auto literals = interfaceTextLiterals(source);
    std::vector<std::string> texts;
    std::transform(literals.begin(), literals.end(), std::back_inserter(texts), [](const auto& l) { return l.text; });
    EXPECT_EQ(texts, (std::vector<std::string>{"이 Mac에만 보관됩니다", R"(Open \"Accessibility Settings\")",
                                               R"~(ColorSync ")" profile)~", "macOSVersion", "MacBook", "ready",
                                               "Macro keys and iMacros", "단축어에서 시간 기반 개인 자동화를 만듭니다.",
                                               "Open Settings for Shortcuts: 전역 작업 모드 단축키"}));
    EXPECT_EQ(literals.front().line, 4);

    const auto findings = interfaceTextFindings("planted.cpp", source);
    std::vector<std::string> places;
    for (const auto& finding : findings) places.push_back(finding.place + " " + finding.name);
    EXPECT_EQ(places, (std::vector<std::string>{"planted.cpp:4 Mac", "planted.cpp:5 Accessibility Settings",
                                                "planted.cpp:6 ColorSync", "planted.cpp:9 macOS", "planted.cpp:10 MacBook",
                                                "planted.cpp:12 단축어"}));
}

TEST(InterfaceTextsNameThisSystem, NoSourceTextOrTableEntryNamesAnotherSystemsServices) {
    const std::filesystem::path root = ULVO_SOURCE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(root / "src/Resources/en.lproj")) << root;
    std::vector<InterfaceTextFinding> findings;
    std::size_t filesRead = 0;
    std::size_t tablesRead = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        if (!entry.is_regular_file()) continue;
        const auto extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h" && extension != ".c" && extension != ".strings") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        ++filesRead;
        if (extension == ".strings") ++tablesRead;
        // A table's entries are quoted like C strings and its notes are C comments.
        auto found = interfaceTextFindings(std::filesystem::relative(entry.path(), root).string(), contents.str());
        findings.insert(findings.end(), found.begin(), found.end());
    }
    // The scan read the tree and both tables (a wrong root would find nothing anywhere).
    EXPECT_GT(filesRead, 500u);
    EXPECT_EQ(tablesRead, 2u);
    std::ostringstream listed;
    for (const auto& finding : findings)
        listed << finding.place << " [" << finding.name << "] " << finding.text << "\n";
    EXPECT_TRUE(findings.empty()) << listed.str();
}

} // namespace
} // namespace ulvo
