#include "Services/SettingsDocument/SettingsFileImport.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Support/TempDir.h"

namespace ulvo {
namespace {

constexpr std::size_t importTestLimit = 1'048'576;

std::string importTestDocument(const std::string& appName = "Ulvo", int version = 1) {
    return R"({"appName":")" + appName + R"(","documentVersion":)" + std::to_string(version) +
           R"(,"exportedAt":"2026-12-12T05:00:00Z","preferences":{}})";
}

// A valid document padded with spaces to exactly `size` bytes.
std::string importTestDocumentOfSize(std::size_t size) {
    std::string document = importTestDocument();
    document.append(size - document.size(), ' ');
    return document;
}

void importTestWrite(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

SettingsFileLoader::FileAccess importTestRealAccess() {
    return {SettingsFileLoader::fileSize, SettingsFileLoader::readBounded};
}

const std::string importTestReadStatus = "설정 파일을 읽었습니다 — 적용 전 미리보기를 확인하세요";
const std::string importTestTooLarge = "설정 파일이 너무 큽니다. 최대 1 MB 이하의 Ulvo 설정 파일만 가져올 수 있습니다.";

TEST(SettingsFileImport, MapsEveryFileToADraftOrOneStatusLine) {
    test::TempDir folder;
    struct Case {
        const char* name;
        std::string bytes;
        bool draft;
        std::string status;
    };
    const Case cases[] = {
        {"a settings document", importTestDocument(), true, importTestReadStatus},
        {"the earlier program's name", importTestDocument("Quillane"), true, importTestReadStatus},
        {"exactly the limit", importTestDocumentOfSize(importTestLimit), true, importTestReadStatus},
        {"one byte over the limit", importTestDocumentOfSize(importTestLimit + 1), false, importTestTooLarge},
        {"another program", importTestDocument("Other"), false, "Ulvo 설정 파일이 아닙니다: Other"},
        {"a later version", importTestDocument("Ulvo", 2), false, "지원하지 않는 설정 파일 버전입니다: 2"},
        // What is wrong and where, after the words every unreadable document shares.
        {"not JSON", "settings", false,
         "설정 파일을 읽을 수 없습니다. (parse error at line 1, column 1: syntax error while parsing value - invalid "
         "literal; last read: 's')"},
        {"empty", "", false,
         "설정 파일을 읽을 수 없습니다. (parse error at line 1, column 1: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal)"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto path = folder / "chosen.json";
        importTestWrite(path, testCase.bytes);
        const auto outcome = SettingsFileImport::importFile(path, importTestRealAccess(), Language::korean);
        EXPECT_EQ(outcome.draft.has_value(), testCase.draft);
        EXPECT_EQ(outcome.statusMessage, testCase.status);
    }
}

TEST(SettingsFileImport, AFileThatCannotBeReadSaysWhyInTheInterfaceLanguage) {
    test::TempDir folder;
    const auto missing = folder / "missing.json";
    const auto korean = SettingsFileImport::importFile(missing, importTestRealAccess(), Language::korean);
    EXPECT_FALSE(korean.draft);
    EXPECT_EQ(korean.statusMessage, "설정 파일을 읽지 못했습니다: No such file or directory");
    const auto english = SettingsFileImport::importFile(missing, importTestRealAccess(), Language::english);
    EXPECT_EQ(english.statusMessage, "Could not read the settings file: No such file or directory");

    importTestWrite(folder / "big.json", importTestDocumentOfSize(importTestLimit + 1));
    const auto tooLarge =
        SettingsFileImport::importFile(folder / "big.json", importTestRealAccess(), Language::english);
    EXPECT_EQ(tooLarge.statusMessage, "The settings file is too large. Import only Ulvo settings files up to 1 MB.");
}

// Files whose size says nothing about what a read returns are still read with a bound: an
// endless device stops one byte past the limit and a pipe nothing writes to is said to be one
// (here with no time to wait for a writer), not taken for an empty file.
TEST(SettingsFileImport, ReadsAnyKindOfFileBoundedWithoutWaiting) {
    const auto zero = SettingsFileImport::importFile("/dev/zero", importTestRealAccess(), Language::korean);
    EXPECT_FALSE(zero.draft);
    EXPECT_EQ(zero.statusMessage, importTestTooLarge);

    test::TempDir folder;
    const auto pipe = folder / "settings.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const SettingsFileLoader::FileAccess noTimeToWait{
        SettingsFileLoader::fileSize, [](const std::filesystem::path& path, std::size_t bytes) {
            return SettingsFileLoader::readBoundedWithin(path, bytes, std::chrono::milliseconds(0));
        }};
    const auto piped = SettingsFileImport::importFile(pipe, noTimeToWait, Language::korean);
    EXPECT_FALSE(piped.draft);
    EXPECT_EQ(piped.statusMessage, "설정 파일을 읽지 못했습니다: it gave no data in time: nothing more came from it "
                                   "within 0 seconds (is it a named pipe that nothing writes to?)");
}

TEST(SettingsFileImport, ChecksTheReportedSizeBeforeReadingAndReadsOneByteMoreThanTheLimit) {
    struct Case {
        const char* name;
        std::variant<std::optional<std::int64_t>, std::error_code> reportedSize;
        bool reads;
        std::string status;
    };
    const Case cases[] = {
        {"reported above the limit", std::optional<std::int64_t>(importTestLimit + 1), false, importTestTooLarge},
        {"reported at the limit", std::optional<std::int64_t>(importTestLimit), true, importTestReadStatus},
        {"no size reported", std::optional<std::int64_t>(), true, importTestReadStatus},
        {"size query failed", std::make_error_code(std::errc::permission_denied), true, importTestReadStatus},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::optional<std::size_t> requestedBound;
        const SettingsFileLoader::FileAccess access{[&](const std::filesystem::path&) { return testCase.reportedSize; },
                                                    [&](const std::filesystem::path&, std::size_t maximumBytes)
                                                        -> std::variant<std::string, SettingsFileReadError> {
                                                        requestedBound = maximumBytes;
                                                        return importTestDocument();
                                                    }};
        const auto outcome = SettingsFileImport::importFile("chosen.json", access, Language::korean);
        EXPECT_EQ(requestedBound.has_value(), testCase.reads);
        if (requestedBound) {
            EXPECT_EQ(*requestedBound, importTestLimit + 1);
        }
        EXPECT_EQ(outcome.statusMessage, testCase.status);
    }
}

} // namespace
} // namespace ulvo
