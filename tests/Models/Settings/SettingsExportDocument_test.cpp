/*
 * Follows a settings export from preferences to JSON text to a file on disk. The first test checks
 * the text alone and decodes it again, the second uses a fake writer to bring about each outcome,
 * and the third runs the real writer in a temporary folder. Export times come from a fixed base,
 * so the written time can be compared exactly.
 */
#include "Models/Settings/SettingsExportDocument.h"

#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/FileSystemAtomicFileWriter.h"
#include "Support/Fakes/FakeAtomicFileWriter.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// The offset marks which export made a text: 7 gives 05:00:07Z, so two exports in one test can be
// told apart.
Date exportTestDate(int seconds) {
    // 2026-12-12T05:00:00Z plus `seconds`.
    return Date(std::chrono::seconds(1797051600 + seconds));
}

Preferences exportTestPreferences() {
    Preferences preferences;
    preferences.autoApplyEnabled = false;
    preferences.appearance = Appearance::dark;
    // The alias has Korean letters and a slash, so the printed text shows that the letters stay as
    // they are while the slash is escaped.
    preferences.displayAliasesByKey["vendor-1-model-2-serial-3"] = "왼쪽 / 모니터";
    return preferences;
}

// Lists files and folders directly inside the folder. The iterator's order is unspecified, so
// comparing the result with a list is dependable only when at most one entry is expected.
std::vector<std::string> exportTestFolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

TEST(SettingsExportDocument, WritesTheDocumentAnImportReadsBackWithTheExportTime) {
    const auto preferences = exportTestPreferences();
    const auto text = SettingsExportDocument::documentText(preferences, exportTestDate(7));
    // Stops the test on a failed encoding, because the parser below throws on text that is not
    // JSON.
    ASSERT_TRUE(text.succeeded());

    const auto json = nlohmann::json::parse(text.text);
    EXPECT_EQ(json.at("appName"), "Ulvo");
    EXPECT_EQ(json.at("documentVersion"), 1);
    EXPECT_EQ(json.at("exportedAt"), "2026-12-12T05:00:07Z");
    // The settings document's printer: sorted keys with " : " and "/" escaped.
    EXPECT_NE(text.text.find("\"appName\" : \"Ulvo\""), std::string::npos);
    // In the file this is one backslash and a slash. Parsing would turn it back into a plain
    // slash, so it has to be looked for in the raw text.
    EXPECT_NE(text.text.find("왼쪽 \\/ 모니터"), std::string::npos);

    const auto decoded = SettingsDocumentCoder{}.decode(text.text);
    // Checked before std::get, which throws when the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<Preferences>(decoded));
    EXPECT_EQ(std::get<Preferences>(decoded), preferences);
}

TEST(SettingsExportDocument, ReportsEachOutcomeAndNeverCallsAFailureSuccess) {
    auto unwritable = exportTestPreferences();
    // A number JSON has no form for.
    unwritable.brightnessSyncCalibrationOffsetsByDisplayIdentity["vendor-1-model-2-serial-3"] =
        std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* name;
        Preferences preferences;
        std::optional<std::string> writerFailure;
        Language language;
        bool written;
        // Counts attempts, not successes, so a write that the writer refuses still counts as 1.
        int writes;
        std::string statusPrefix;
    };
    const Case cases[] = {
        {"written", exportTestPreferences(), std::nullopt, Language::korean, true, 1, "설정 내보내기 완료"},
        {"written in English", exportTestPreferences(), std::nullopt, Language::english, true, 1, "설정 내보내기 완료"},
        {"writer refuses", exportTestPreferences(), "No space left on device", Language::korean, false, 1,
         "설정 파일을 저장하지 못했습니다: No space left on device"},
        {"writer refuses in English", exportTestPreferences(), "Permission denied", Language::english, false, 1,
         "Could not save the settings file: Permission denied"},
        // A value JSON cannot hold: nothing reaches the writer, so no file is touched.
        {"cannot encode", unwritable, std::nullopt, Language::korean, false, 0, "설정 파일을 만들지 못했습니다: "},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        test::FakeAtomicFileWriter writer;
        writer.failure = testCase.writerFailure;
        const auto outcome = SettingsExportDocument::exportSettings(
            testCase.preferences, exportTestDate(0), "/chosen/Ulvo-Settings.json", writer, testCase.language);
        EXPECT_EQ(outcome.written, testCase.written);
        ASSERT_EQ(writer.attempts.size(), static_cast<std::size_t>(testCase.writes));
        for (const auto& attempt : writer.attempts) {
            EXPECT_EQ(attempt.path, "/chosen/Ulvo-Settings.json");
            EXPECT_FALSE(attempt.bytes.empty());
        }
        // rfind from position 0 can match only at the start, so this is a prefix test. The
        // encoding case needs it, since the table leaves the reason after the colon open.
        EXPECT_EQ(outcome.statusMessage.rfind(testCase.statusPrefix, 0), 0U) << outcome.statusMessage;
    }
}

TEST(SettingsExportDocument, ExportingTwiceReplacesTheFileWholeAndAFailedExportLeavesNoFile) {
    test::TempDir folder;
    // The real writer, as the settings window is given it.
    platform::FileSystemAtomicFileWriter writer;
    const auto path = folder / "Ulvo-Settings.json";
    auto first = exportTestPreferences();
    ASSERT_TRUE(
        SettingsExportDocument::exportSettings(first, exportTestDate(1), path, writer, Language::korean).written);
    auto second = first;
    second.appearance = Appearance::light;
    ASSERT_TRUE(
        SettingsExportDocument::exportSettings(second, exportTestDate(2), path, writer, Language::korean).written);

    // The stored time must end in :02, from the second export; :01 would mean the first file
    // survived. Comparing the decoded preferences as well shows that the content was replaced
    // along with the time.
    const auto stored = platform::readWholeFile(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(nlohmann::json::parse(*stored).at("exportedAt"), "2026-12-12T05:00:02Z");
    EXPECT_EQ(std::get<Preferences>(SettingsDocumentCoder{}.decode(*stored)), second);
    // No temporary file is left beside it.
    EXPECT_EQ(exportTestFolderEntries(folder.path()), std::vector<std::string>{"Ulvo-Settings.json"});

    // A folder that does not exist: the export says why and creates nothing.
    const auto missing = folder / "gone" / "Ulvo-Settings.json";
    const auto failed =
        SettingsExportDocument::exportSettings(first, exportTestDate(3), missing, writer, Language::korean);
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(failed.statusMessage.rfind("설정 파일을 저장하지 못했습니다: ", 0), 0U) << failed.statusMessage;
    EXPECT_NE(failed.statusMessage.find("그런 파일이나 디렉터리가 없음"), std::string::npos) << failed.statusMessage;
    // Looks for the folder rather than the file, so an export that made the missing parent folder
    // and then failed would be caught too.
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

} // namespace
} // namespace ulvo
