#include "Models/Preferences/Preferences.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Foundation/DateCoding.h"
#include "Models/Preferences/PreferencesFixtures.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Models/SettingsDocument/SettingsDocument.h"
#include "Models/SettingsDocument/SettingsDocumentCoder.h"

// What is stored and exported must not change by a byte: a stored record or a settings document
// written by this version is read by earlier ones, and compared by people. The expected bytes in
// golden/ were written by the coders as they were before the record's fields were declared in one
// table; the inputs are the full record and the fuzz targets' seed files.

namespace ulvo {
namespace {

std::string sourceFileBytes(const std::string& relativePath) {
    std::ifstream in(std::string(ULVO_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string goldenBytes(const std::string& name) {
    return sourceFileBytes("tests/Models/Preferences/golden/" + name);
}

// As the preferences store writes the record: compact, dates in seconds since 2001.
std::string storedRecordBytes(const Preferences& preferences) {
    const ScopedJSONDateForm dateForm(JSONDateForm::secondsSinceReferenceDate);
    const nlohmann::json json = preferences;
    return json.dump();
}

// Read with English as the preferred language, so that the language a record lacks does not
// follow the machine running the test.
Preferences storedRecordRead(const std::string& bytes) {
    return Preferences::decoded(nlohmann::json::parse(bytes), {"en-US"});
}

std::string settingsDocumentBytes(const SettingsDocument& document) {
    const auto written = SettingsDocumentCoder{}.encode(document);
    EXPECT_TRUE(written.succeeded());
    return written.text;
}

// The whole document as read, before the checks an import makes, so that a document the import
// refuses (an unsafe colour) still shows how it is written.
SettingsDocument settingsDocumentRead(const std::string& bytes) {
    const ScopedJSONDateForm dateForm(JSONDateForm::iso8601);
    return nlohmann::json::parse(bytes).get<SettingsDocument>();
}

TEST(PreferencesStoredBytes, TheFullRecordIsWrittenAsBeforeAndReadsBack) {
    const auto full = test::everyFieldSet();
    const auto stored = goldenBytes("every-field-set.stored.json");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(storedRecordBytes(full), stored);
    EXPECT_EQ(storedRecordRead(stored), full);

    const auto exportedAt = *parseISO8601("2026-12-12T05:00:00Z");
    const auto document = goldenBytes("every-field-set.settings.json");
    ASSERT_FALSE(document.empty());
    EXPECT_EQ(settingsDocumentBytes(SettingsDocument::exporting(full, exportedAt)), document);
    EXPECT_EQ(settingsDocumentRead(document), SettingsDocument::exporting(full, exportedAt));
}

struct StoredBytesFixtureCase {
    const char* fixture;
    const char* golden;
};

void PrintTo(const StoredBytesFixtureCase& c, std::ostream* out) {
    *out << c.fixture;
}

// A record another version stored (defaults, displays with presets and scenes, colour values
// out of range) is read and written again exactly as before; the second pass changes nothing.
class PreferencesStoredFixture : public ::testing::TestWithParam<StoredBytesFixtureCase> {};

TEST_P(PreferencesStoredFixture, IsWrittenAgainAsBefore) {
    const auto input = sourceFileBytes(GetParam().fixture);
    const auto expected = goldenBytes(GetParam().golden);
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(storedRecordBytes(storedRecordRead(input)), expected);
    EXPECT_EQ(storedRecordBytes(storedRecordRead(expected)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    SeedFiles, PreferencesStoredFixture,
    ::testing::Values(StoredBytesFixtureCase{"fuzz/corpus/stored_preferences/defaults.json", "defaults.stored.json"},
                      StoredBytesFixtureCase{"fuzz/corpus/stored_preferences/displays-presets-scenes.json",
                                             "displays-presets-scenes.stored.json"},
                      StoredBytesFixtureCase{"fuzz/corpus/stored_preferences/unsafe-colour-clamped.json",
                                             "unsafe-colour-clamped.stored.json"}));

class SettingsDocumentFixture : public ::testing::TestWithParam<StoredBytesFixtureCase> {};

TEST_P(SettingsDocumentFixture, IsWrittenAgainAsBefore) {
    const auto input = sourceFileBytes(GetParam().fixture);
    const auto expected = goldenBytes(GetParam().golden);
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(settingsDocumentBytes(settingsDocumentRead(input)), expected);
    EXPECT_EQ(settingsDocumentBytes(settingsDocumentRead(expected)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    SeedFiles, SettingsDocumentFixture,
    ::testing::Values(StoredBytesFixtureCase{"fuzz/corpus/settings_document/defaults.json", "defaults.settings.json"},
                      StoredBytesFixtureCase{"fuzz/corpus/settings_document/displays-presets-scenes.json",
                                             "displays-presets-scenes.settings.json"},
                      StoredBytesFixtureCase{"fuzz/corpus/settings_document/earlier-program-name.json",
                                             "earlier-program-name.settings.json"},
                      StoredBytesFixtureCase{"fuzz/corpus/settings_document/unsafe-colour.json",
                                             "unsafe-colour.settings.json"}));

} // namespace
} // namespace ulvo
