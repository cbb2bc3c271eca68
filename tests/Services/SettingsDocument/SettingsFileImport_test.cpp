/*
 * Checks what importing a settings file gives the user: a draft to preview, or no draft and one
 * status line that says why. A path goes through a size query, then a read with an upper bound,
 * then decoding, and the tests cover a failure at each of these steps. The first two are passed in
 * as a FileAccess, so a test can use the real functions, give the read no time to wait, or script
 * both answers. Whole status lines are compared, in Korean and in English, so a change of wording
 * shows up here.
 */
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

// 1024 times 1024 bytes, the 1 MB of the messages. It is written out instead of taken from the
// program's own constant, so a changed limit makes these tests fail.
constexpr std::size_t importTestLimit = 1'048'576;

// The smallest document the tests need: four keys, with an empty object for the preferences. The
// name is inserted without escaping, so it must not contain quotation marks or backslashes.
std::string importTestDocument(const std::string& appName = "Ulvo", int version = 1) {
    return R"({"appName":")" + appName + R"(","documentVersion":)" + std::to_string(version) +
           R"(,"exportedAt":"2026-12-12T05:00:00Z","preferences":{}})";
}

// A valid document padded with spaces to exactly `size` bytes.
std::string importTestDocumentOfSize(std::size_t size) {
    std::string document = importTestDocument();
    // White space after the end of a JSON document is allowed, so padding changes the size and
    // nothing else. The size must be at least the length of the bare document, since the
    // subtraction is unsigned.
    document.append(size - document.size(), ' ');
    return document;
}

void importTestWrite(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next step reads it. An existing file is emptied first, which lets the cases reuse
    // one name.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The order matters: the size query comes first, the bounded reader second.
SettingsFileLoader::FileAccess importTestRealAccess() {
    return {SettingsFileLoader::fileSize, SettingsFileLoader::readBounded};
}

// A successful import has a status line too, so the draft and not the message tells success from
// failure.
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
    // The limit is inclusive: 1,048,576 bytes are accepted and 1,048,577 refused. A foreign
    // program name or version is repeated in the message, while the earlier program's name is
    // accepted like the current one.
    const Case cases[] = {
        {"a settings document", importTestDocument(), true, importTestReadStatus},
        {"the earlier program's name", importTestDocument("Quillane"), true, importTestReadStatus},
        {"exactly the limit", importTestDocumentOfSize(importTestLimit), true, importTestReadStatus},
        {"one byte over the limit", importTestDocumentOfSize(importTestLimit + 1), false, importTestTooLarge},
        {"another program", importTestDocument("Other"), false, "Ulvo 설정 파일이 아닙니다: Other"},
        {"a later version", importTestDocument("Ulvo", 2), false, "지원하지 않는 설정 파일 버전입니다: 2"},
        // What is wrong and where, after the words every unreadable document shares.
        {"not JSON", "settings", false,
         "설정 파일을 읽을 수 없습니다. (1번째 줄, 1번째 글자: JSON 값이 와야 할 곳에 다른 글자가 있습니다)"},
        {"empty", "", false, "설정 파일을 읽을 수 없습니다. (1번째 줄, 1번째 글자: 파일이 문서 중간에서 끝납니다)"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto path = folder / "chosen.json";
        importTestWrite(path, testCase.bytes);
        const auto outcome = SettingsFileImport::importFile(path, importTestRealAccess(), Language::korean);
        EXPECT_EQ(outcome.draft.has_value(), testCase.draft);
        EXPECT_EQ(outcome.statusMessage, testCase.status);
    }
    // Read in an English interface, the status is kept as written all the same: the status bar
    // translates it as it shows it, and a report made later carries the program's own words.
    importTestWrite(folder / "chosen.json", importTestDocument());
    EXPECT_EQ(
        SettingsFileImport::importFile(folder / "chosen.json", importTestRealAccess(), Language::english).statusMessage,
        importTestReadStatus);
}

// In English the whole status line is English: the sentence every unreadable document shares,
// then where and what, with the file's own words (its keys) kept as they are.
TEST(SettingsFileImport, WhyADocumentCannotBeReadIsSaidWhollyInEnglish) {
    test::TempDir folder;
    // The brackets are never closed, so the text is also incomplete; the depth is what gets
    // reported because it is exceeded before the end is reached.
    std::string deep = "{\"appName\": ";
    for (int level = 0; level < 70; ++level) deep += "[";
    std::string deepWhere = "/appName";
    // Counting the object as level 1, the array at /appName is level 2 and each /0 goes one
    // deeper, so 62 of them name the array at level 64. The next bracket inside it is the first
    // one too many.
    for (int level = 0; level < 62; ++level) deepWhere += "/0";
    const struct {
        const char* name;
        // A std::string and not a C string, because the NUL, UTF-16 and UTF-32 cases contain zero
        // bytes; they pass their lengths of 3, 4 and 8, without which the text would end at the
        // first zero. The UTF-32 mark begins with the same two bytes as the UTF-16 one, so the
        // longer mark has to be recognised first.
        std::string bytes;
        // Columns count from 1 and name the character at which reading stopped. In {"a": 1 "b": 2}
        // that is 11, the closing quotation mark of "b", since the whole string is read before it
        // proves to be out of place. For an unclosed quotation mark it is one past the last
        // character: 8 characters, column 9.
        std::string status;
    } cases[] = {
        {"not JSON", "settings",
         "Cannot read the settings file. (line 1, column 1: something other than a JSON value stands where a value "
         "must be)"},
        {"empty", "", "Cannot read the settings file. (line 1, column 1: the file ends in the middle of the document)"},
        {"a number", "{\"a\": 1.}",
         "Cannot read the settings file. (line 1, column 9: a number is not written correctly)"},
        {"a colon", "{\"a\" 1}",
         "Cannot read the settings file. (line 1, column 6: a colon (:) is missing after a key)"},
        {"a key", "{1: 2}",
         "Cannot read the settings file. (line 1, column 2: an object key must be text in quotation marks)"},
        {"a comma", "{\"a\": 1 \"b\": 2}",
         "Cannot read the settings file. (line 1, column 11: something else stands where a comma (,) or a closing "
         "bracket must be)"},
        {"a quote", "{\"a\": \"b", "Cannot read the settings file. (line 1, column 9: a quotation mark is not closed)"},
        {"an escape", "{\"a\": \"\\q\"}",
         "Cannot read the settings file. (line 1, column 9: the escape after a backslash (\\) is not valid)"},
        {"a control character", "{\"a\": \"\t\"}",
         "Cannot read the settings file. (line 1, column 8: a line break or control character stands unescaped "
         "inside quotation marks)"},
        {"invalid UTF-8", "{\"a\": \"\xff\"}",
         "Cannot read the settings file. (line 1, column 8: a byte here is not UTF-8 text)"},
        {"trailing data", "{}\n]",
         "Cannot read the settings file. (line 2, column 1: there is more after the end of the document)"},
        {"a NUL", std::string("{}\0", 3),
         "Cannot read the settings file. (line 1, column 3: there is a NUL character (a zero byte); a settings file is "
         "text)"},
        {"UTF-16", std::string("\xff\xfe{\0", 4),
         "Cannot read the settings file. (the file is UTF-16 text, not UTF-8; save it as UTF-8 and import it again)"},
        {"UTF-32", std::string("\xff\xfe\0\0{\0\0\0", 8),
         "Cannot read the settings file. (the file is UTF-32 text, not UTF-8; save it as UTF-8 and import it again)"},
        {"a key twice at the top", "{\"설정\": 1, \"설정\": 2}",
         "Cannot read the settings file. (the key \"설정\" appears twice in the object at the top level)"},
        {"a key twice inside", R"({"a":{"b":[{"c":1,"c":2}]}})",
         "Cannot read the settings file. (the key \"c\" appears twice in the object at /a/b/0)"},
        {"nested too deep", deep,
         "Cannot read the settings file. (values are nested more than 64 levels deep (at " + deepWhere + "))"},
        {"a missing key", R"({"appName":"Ulvo","documentVersion":1,"exportedAt":"2026-12-12T05:00:00Z"})",
         "Cannot read the settings file. (it is JSON, but not an Ulvo settings document: \"preferences\" is "
         "missing)"},
        {"a value of the wrong kind",
         R"({"appName":"Ulvo","documentVersion":"1","exportedAt":"2026-12-12T05:00:00Z","preferences":{}})",
         "Cannot read the settings file. (it is JSON, but not an Ulvo settings document: the value of "
         "\"documentVersion\" is of the wrong kind)"},
        {"text of the wrong kind",
         R"({"appName":1,"documentVersion":1,"exportedAt":"2026-12-12T05:00:00Z","preferences":{}})",
         "Cannot read the settings file. (it is JSON, but not an Ulvo settings document: the value of \"appName\" "
         "is of the wrong kind)"},
        {"a list, not a record", "[1, 2]",
         "Cannot read the settings file. (it is JSON, but not an Ulvo settings document)"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto path = folder / "chosen.json";
        importTestWrite(path, testCase.bytes);
        const auto outcome = SettingsFileImport::importFile(path, importTestRealAccess(), Language::english);
        EXPECT_FALSE(outcome.draft);
        // Compared in full, so a part left in Korean fails the case. The key "설정" stays Korean in
        // the expected text because it comes from the file.
        EXPECT_EQ(outcome.statusMessage, testCase.status);
    }
}

TEST(SettingsFileImport, AFileThatCannotBeReadSaysWhyInTheInterfaceLanguage) {
    test::TempDir folder;
    const auto missing = folder / "missing.json";
    const auto korean = SettingsFileImport::importFile(missing, importTestRealAccess(), Language::korean);
    EXPECT_FALSE(korean.draft);
    // The words after the colon are the system's own and stay the same in both languages; only the
    // sentence before them follows the interface.
    EXPECT_EQ(korean.statusMessage, "설정 파일을 읽지 못했습니다: No such file or directory");
    const auto english = SettingsFileImport::importFile(missing, importTestRealAccess(), Language::english);
    EXPECT_EQ(english.statusMessage, "Could not read the settings file: No such file or directory");

    // The refusal for size is made without decoding, so its English wording is checked separately
    // from the table of unreadable documents.
    importTestWrite(folder / "big.json", importTestDocumentOfSize(importTestLimit + 1));
    const auto tooLarge =
        SettingsFileImport::importFile(folder / "big.json", importTestRealAccess(), Language::english);
    EXPECT_EQ(tooLarge.statusMessage, "The settings file is too large. Import only Ulvo settings files up to 1 MB.");
}

// Files whose size says nothing about what a read returns are still read with a bound: an
// endless device stops one byte past the limit and a pipe nothing writes to is said to be one
// (here with no time to wait for a writer), not taken for an empty file.
TEST(SettingsFileImport, ReadsAnyKindOfFileBoundedWithoutWaiting) {
    // The device reports no usable size and never ends, so the bound on the read is what stops it.
    // The zero bytes would not decode either, but the size is judged first and gives the message.
    const auto zero = SettingsFileImport::importFile("/dev/zero", importTestRealAccess(), Language::korean);
    EXPECT_FALSE(zero.draft);
    EXPECT_EQ(zero.statusMessage, importTestTooLarge);

    test::TempDir folder;
    const auto pipe = folder / "settings.pipe";
    // Nothing opens the other end for writing, so a plain blocking open would wait for ever.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Keeps the real size query and replaces the reader with one that has a limit of 0
    // milliseconds, so the test takes no time to reach the timeout.
    const SettingsFileLoader::FileAccess noTimeToWait{
        SettingsFileLoader::fileSize, [](const std::filesystem::path& path, std::size_t bytes) {
            return SettingsFileLoader::readBoundedWithin(path, bytes, std::chrono::milliseconds(0));
        }};
    const auto piped = SettingsFileImport::importFile(pipe, noTimeToWait, Language::korean);
    EXPECT_FALSE(piped.draft);
    // The reason behind the colon is in English even in the Korean line, and it repeats the limit
    // that was given, here 0 seconds.
    EXPECT_EQ(piped.statusMessage, "설정 파일을 읽지 못했습니다: it gave no data in time: nothing more came from it "
                                   "within 0 seconds (is it a named pipe that nothing writes to?)");
}

TEST(SettingsFileImport, ChecksTheReportedSizeBeforeReadingAndReadsOneByteMoreThanTheLimit) {
    struct Case {
        const char* name;
        // Three kinds of answer: a size, an empty optional for a file that has none to report, and
        // an error when the query itself fails.
        std::variant<std::optional<std::int64_t>, std::error_code> reportedSize;
        bool reads;
        std::string status;
    };
    // Just a reported size above the limit settles the matter without a read. An unknown size or a
    // failed query is no reason to refuse, since the read has its own bound.
    const Case cases[] = {
        {"reported above the limit", std::optional<std::int64_t>(importTestLimit + 1), false, importTestTooLarge},
        {"reported at the limit", std::optional<std::int64_t>(importTestLimit), true, importTestReadStatus},
        {"no size reported", std::optional<std::int64_t>(), true, importTestReadStatus},
        {"size query failed", std::make_error_code(std::errc::permission_denied), true, importTestReadStatus},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Stays empty unless the reader is called, so it records both whether a read took place
        // and with what bound.
        std::optional<std::size_t> requestedBound;
        // Both lambdas refer to variables of this round of the loop, so access must not be kept
        // beyond it. The name chosen.json is never opened, because neither lambda looks at the
        // path.
        const SettingsFileLoader::FileAccess access{[&](const std::filesystem::path&) { return testCase.reportedSize; },
                                                    [&](const std::filesystem::path&, std::size_t maximumBytes)
                                                        -> std::variant<std::string, SettingsFileReadError> {
                                                        requestedBound = maximumBytes;
                                                        return importTestDocument();
                                                    }};
        const auto outcome = SettingsFileImport::importFile("chosen.json", access, Language::korean);
        EXPECT_EQ(requestedBound.has_value(), testCase.reads);
        if (requestedBound) {
            // The extra byte is what tells a file of exactly the limit from a longer one:
            // 1,048,577 bytes returned means too large, whatever the size query said.
            EXPECT_EQ(*requestedBound, importTestLimit + 1);
        }
        EXPECT_EQ(outcome.statusMessage, testCase.status);
    }
}

} // namespace
} // namespace ulvo
