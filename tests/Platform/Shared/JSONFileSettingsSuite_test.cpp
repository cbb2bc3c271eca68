/*
 * Checks the settings suite as a store of typed values in one JSON file per suite: values survive
 * the trip, damaged files are moved aside, writes merge with what is stored, and names and folders
 * map to paths. A fixture gives each test a folder and opens as many suite objects on it as the
 * test asks for; reading through a second object tests what really reached the file. Some tests
 * fork processes that write one suite at once, and the parent counts what arrived. The printer at
 * the end serves GoogleTest's failure messages.
 */
#include "Platform/Shared/JSONFileSettingsSuite.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Platform/Shared/FileLock.h"
#include "Support/Fakes/FakeSettingsSuite.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using Array = SettingsValue::Array;
using Dictionary = SettingsValue::Dictionary;

} // namespace

// Readable failure messages; internal linkage keeps it out of other test files.
static void PrintTo(const SettingsValue& value, std::ostream* out);

namespace {

// GoogleTest builds a new fixture object for each test, and with it a new folder, so tests can
// reuse suite names without seeing each other's files.
class JSONFileSettingsSuiteTest : public ::testing::Test {
protected:
    std::unique_ptr<JSONFileSettingsSuite> openSuite(const std::string& name = "com.pelloran.ulvo") {
        auto opened = JSONFileSettingsSuite::open(name, folder.path());
        EXPECT_FALSE(opened.error.has_value()) << opened.error->message;
        return std::move(opened.defaults);
    }

    // A missing file gives "<missing>", so a comparison with the expected bytes fails with a
    // readable text.
    std::string fileBytes(const std::filesystem::path& path) {
        auto bytes = readWholeFile(path);
        return bytes.value_or("<missing>");
    }

    ulvo::test::TempDir folder;
};

std::string allByteValues() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

TEST_F(JSONFileSettingsSuiteTest, EveryKindReadsBackAsItselfThroughAnotherHandle) {
    // The name of each case is also the key it is stored under, so names must be unique, and the
    // table tries keys with spaces along the way.
    const std::vector<std::pair<std::string, SettingsValue>> cases = {
        {"empty data", SettingsValue::data("")},
        {"all byte values", SettingsValue::data(allByteValues())},
        {"data of one and of two bytes", Array{SettingsValue::data("a"), SettingsValue::data("ab")}},
        {"JSON text as data", SettingsValue::data(R"({"textSize":"large"})")},
        {"empty string", std::string()},
        {"unicode string", "Ünïcode 한국어 ✓"},
        {"string with JSON syntax", "quote \" slash / backslash \\ newline \n tab \t"},
        {"string with a NUL", std::string("a\0b", 3)},
        {"zero", 0},
        {"minus one", -1},
        {"smallest integer", std::numeric_limits<std::int64_t>::min()},
        {"largest integer", std::numeric_limits<std::int64_t>::max()},
        {"whole real stays real", 5.0},
        {"tenth", 0.1},
        {"huge real", 1e308},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
        {"true", true},
        {"false", false},
        {"empty array", Array{}},
        {"empty dictionary", Dictionary{}},
        {"mixed array", Array{1, 1.5, "text", SettingsValue::data("\x01\x02"), false, Array{Array{}}}},
        {"nested dictionary", Dictionary{{"", 1},
                                         {"/", "slash"},
                                         {"한", Dictionary{{"inner", Array{true, 2}}}},
                                         {"data", SettingsValue::data("x")}}},
    };
    auto writer = openSuite();
    // The whole table goes into one suite before anything is read back, so each write also has to
    // carry along the values stored before it.
    for (const auto& [key, value] : cases) ASSERT_TRUE(writer->setValue(key, value).succeeded()) << key;

    auto reader = openSuite();
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        const auto read = reader->value(key);
        ASSERT_FALSE(read.error.has_value()) << read.error->message;
        ASSERT_TRUE(read.value.has_value());
        // Equality includes the kind: 5.0 read back as the integer 5, or data
        // read back as a string, fails here.
        EXPECT_EQ(*read.value, value);
    }
}

TEST_F(JSONFileSettingsSuiteTest, RealsWithoutAJSONSpellingReadBackExactly) {
    auto defaults = openSuite();
    // These two stand apart from the table because == cannot judge them: NaN is unequal to itself,
    // and -0.0 equals 0.0, so a lost sign would pass unnoticed.
    ASSERT_TRUE(defaults->setValue("nan", std::numeric_limits<double>::quiet_NaN()).succeeded());
    ASSERT_TRUE(defaults->setValue("negative zero", -0.0).succeeded());

    const auto nan = openSuite()->value("nan").value;
    // getIf gives null for another kind, so a NaN that came back as a string would fail here,
    // before isnan reads through the pointer.
    ASSERT_TRUE(nan && nan->getIf<double>());
    EXPECT_TRUE(std::isnan(*nan->getIf<double>()));
    const auto zero = openSuite()->value("negative zero").value;
    ASSERT_TRUE(zero && zero->getIf<double>());
    EXPECT_TRUE(std::signbit(*zero->getIf<double>()));
}

TEST_F(JSONFileSettingsSuiteTest, ReadsAreFreshAcrossHandlesAndOtherWriters) {
    auto first = openSuite();
    auto second = openSuite();
    ASSERT_TRUE(first->setValue("key", 1).succeeded());
    EXPECT_EQ(second->value("key").value, SettingsValue(1));

    ASSERT_TRUE(second->setValue("key", 2).succeeded());
    // `first` wrote this file itself and knows its own value, so it has to notice the newer file
    // and not answer 1 from memory.
    EXPECT_EQ(first->value("key").value, SettingsValue(2));

    // Another program replacing the file outright is seen as well.
    ASSERT_TRUE(writeFileAtomically(first->filePath(),
                                    R"({"version": 1, "values": {"key": {"type": "string", "value": "outside"}}})"));
    EXPECT_EQ(second->value("key").value, SettingsValue("outside"));

    ASSERT_TRUE(first->removeValue("key").succeeded());
    const auto removed = second->value("key");
    // No value and no error: an absent key is an answer, not a failure.
    EXPECT_FALSE(removed.error.has_value());
    EXPECT_FALSE(removed.value.has_value());
}

TEST_F(JSONFileSettingsSuiteTest, WritesKeepTheOtherKeysOfTheSuite) {
    auto first = openSuite();
    auto second = openSuite();
    ASSERT_TRUE(first->setValue("a", "one").succeeded());
    // `second` has read nothing yet, so its write must take in "a" from the file before replacing
    // it; otherwise only "b" would be left.
    ASSERT_TRUE(second->setValue("b", "two").succeeded());
    ASSERT_TRUE(first->removeValue("missing").succeeded());

    const auto all = first->allValues();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(*all, (Dictionary{{"a", "one"}, {"b", "two"}}));
}

TEST_F(JSONFileSettingsSuiteTest, AnAbsentSuiteReadsEmptyAndIsNotCreatedByReadsOrNoOpRemovals) {
    auto defaults = openSuite();
    const auto read = defaults->value("key");
    EXPECT_FALSE(read.error.has_value());
    EXPECT_FALSE(read.value.has_value());
    EXPECT_TRUE(defaults->synchronize().succeeded());
    // A removal with nothing to remove must not write, or it would leave a suite file behind where
    // there was none.
    EXPECT_TRUE(defaults->removeValue("key").succeeded());
    EXPECT_FALSE(std::filesystem::exists(defaults->filePath()));
}

TEST_F(JSONFileSettingsSuiteTest, ReadsTheStoredFormOfEveryKind) {
    // The stored form is a contract with files written by earlier runs.
    auto defaults = openSuite();
    // Written out by hand, so a change of the stored form fails here even if the suite's own
    // reading and writing still agree with each other. The base64 text AAH/ is the three bytes 00
    // 01 FF, the real written as 2 must come back as 2.0 and not as an integer, and the entry
    // called nan holds an infinity.
    ASSERT_TRUE(writeFileAtomically(defaults->filePath(), R"({
  "version" : 1,
  "values" : {
    "data" : {"type" : "data", "base64" : "AAH/"},
    "string" : {"type" : "string", "value" : "text"},
    "integer" : {"type" : "integer", "value" : -42},
    "real" : {"type" : "real", "value" : 2},
    "nan" : {"type" : "real", "value" : "inf"},
    "bool" : {"type" : "bool", "value" : true},
    "array" : {"type" : "array", "value" : [{"type" : "integer", "value" : 9223372036854775807}]},
    "dictionary" : {"type" : "dictionary", "value" : {"k" : {"type" : "bool", "value" : false}}}
  }
})"));
    const auto all = defaults->allValues();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(*all, (Dictionary{
                        {"data", SettingsValue::data(std::string("\x00\x01\xFF", 3))},
                        {"string", "text"},
                        {"integer", -42},
                        {"real", 2.0},
                        {"nan", std::numeric_limits<double>::infinity()},
                        {"bool", true},
                        {"array", Array{std::numeric_limits<std::int64_t>::max()}},
                        {"dictionary", Dictionary{{"k", false}}},
                    }));
}

// Wraps one Boolean in `depth` tagged arrays; depth 2 gives an array that holds an array that
// holds true. The second loop closes what the first opened, and the last "}}" closes the values
// and the document, so the JSON is well formed and only its depth can be objected to.
std::string deeplyNestedDocument(int depth) {
    std::string document = R"({"version" : 1, "values" : {"deep" : )";
    for (int level = 0; level < depth; ++level) document += R"({"type" : "array", "value" : [)";
    document += R"({"type" : "bool", "value" : true})";
    for (int level = 0; level < depth; ++level) document += "]}";
    return document + "}}";
}

// Bare brackets without type tags: depth 2 gives [[]]. 100000 levels take just 200000 brackets,
// and a parser that recursed on each level without a limit could use up the stack before it came
// to judge the contents.
std::string arraysNestedDeeply(int depth) {
    return R"({"version" : 1, "values" : {"k" : )" + std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']') + "}}";
}

// The files of `folder` whose names start with `prefix`.
std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    // A directory is listed in no set order, so the result is sorted to be the same on each run.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(JSONFileSettingsSuiteTest, ADamagedSuiteIsReportedOnceAndMovedAsideUnchanged) {
    struct Case {
        std::string name;
        std::string contents;
        std::string detail; // part of the message that says what is wrong
    };
    const std::string valid = R"({"version" : 1, "values" : {"k" : {"type" : "integer", "value" : 5}}})";
    // Each entry breaks the stored form in its own way, and `detail` is the part of the message
    // that must tell the user how. The integer case is one above the largest std::int64_t,
    // 9223372036854775807. The truncated case is the first half of a valid document. The bad array
    // item must be reported with its place, "k"[0].
    const std::vector<Case> cases = {
        {"not JSON", "{\"version\" : 1, \"values\" : {", "not JSON"},
        {"empty file", "", "not JSON"},
        {"truncated", valid.substr(0, valid.size() / 2), "not JSON"},
        {"a number beyond a double", R"({"version" : 1, "values" : {"k" : {"type" : "real", "value" : 1e400}}})",
         "1e400"},
        {"a negative number beyond a double", R"({"version" : 1, "values" : {}, "other" : [-1e400]})", "1e400"},
        {"text that is not UTF-8",
         "{\"version\" : 1, \"values\" : {\"k\" : {\"type\" : \"string\", \"value\" : \"\xC3\x28\"}}}", "not JSON"},
        {"a JSON array", "[]", "not a JSON object"},
        {"no version", R"({"values" : {}})", "\"version\""},
        {"a newer version", R"({"version" : 2, "values" : {}})", "version 2"},
        {"values not an object", R"({"version" : 1, "values" : []})", "\"values\""},
        {"untagged value", R"({"version" : 1, "values" : {"k" : 5}})", "\"k\""},
        {"unknown kind", R"({"version" : 1, "values" : {"k" : {"type" : "date", "value" : 1}}})",
         "unknown type \"date\""},
        {"base64 without padding", R"({"version" : 1, "values" : {"k" : {"type" : "data", "base64" : "AAE"}}})",
         "base64"},
        {"base64 with a stray character", R"({"version" : 1, "values" : {"k" : {"type" : "data", "base64" : "AA*="}}})",
         "base64"},
        {"integer beyond 64 bits",
         R"({"version" : 1, "values" : {"k" : {"type" : "integer", "value" : 9223372036854775808}}})", "64-bit"},
        {"fraction as integer", R"({"version" : 1, "values" : {"k" : {"type" : "integer", "value" : 1.5}}})", "\"k\""},
        {"number as string", R"({"version" : 1, "values" : {"k" : {"type" : "string", "value" : 1}}})", "\"k\""},
        {"text as Boolean", R"({"version" : 1, "values" : {"k" : {"type" : "bool", "value" : "yes"}}})", "\"k\""},
        {"bad value inside an array",
         R"({"version" : 1, "values" : {"k" : {"type" : "array", "value" : [{"type" : "real", "value" : "many"}]}}})",
         "\"k\"[0]"},
        {"nesting deeper than any setting", deeplyNestedDocument(5000), "nested too deeply"},
        {"100000 nested arrays", arraysNestedDeeply(100000), "nested too deeply"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ulvo::test::TempDir caseFolder;
        // 2026-12-12T11:55:00Z
        const auto clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
        // Opened before the damage is planted, because filePath() tells where to plant it. The
        // fixed clock decides the time in the name of the copy.
        auto defaults = std::move(JSONFileSettingsSuite::open("com.pelloran.ulvo", caseFolder.path(), clock).defaults);
        ASSERT_TRUE(writeFileAtomically(defaults->filePath(), testCase.contents));
        const auto copy = caseFolder / "com.pelloran.ulvo.json.damaged-20261212T115500Z";

        const auto read = defaults->value("k");
        ASSERT_TRUE(read.error.has_value());
        EXPECT_EQ(read.error->kind, SettingsSuiteErrorKind::corrupt);
        EXPECT_NE(read.error->message.find(defaults->filePath().string()), std::string::npos) << read.error->message;
        EXPECT_NE(read.error->message.find(copy.string()), std::string::npos) << read.error->message;
        EXPECT_NE(read.error->message.find(testCase.detail), std::string::npos) << read.error->message;
        EXPECT_FALSE(read.value.has_value());
        // Nothing is lost: the damaged bytes are kept beside, exactly.
        EXPECT_EQ(fileBytes(copy), testCase.contents);
        EXPECT_FALSE(std::filesystem::exists(defaults->filePath()));

        // Told once; from then on the suite is empty and writable again.
        EXPECT_EQ(defaults->value("k"), SettingsSuiteReadResult{});
        EXPECT_TRUE(defaults->setValue("other", 1).succeeded());
        EXPECT_EQ(defaults->value("other").value, SettingsValue(std::int64_t{1}));
        // The write has made a new file under the old name and must have left the copy beside it
        // alone.
        EXPECT_EQ(fileBytes(copy), testCase.contents);
    }
}

TEST_F(JSONFileSettingsSuiteTest, EveryAccessMovesADamagedSuiteAsideAndNeverOverAnEarlierCopy) {
    const auto clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
    auto defaults = std::move(JSONFileSettingsSuite::open("com.pelloran.ulvo", folder.path(), clock).defaults);
    const std::string prefix = "com.pelloran.ulvo.json.damaged-20261212T115500Z";
    // Run in this order at one fixed second, so the copies get the plain name and then -2, -3 and
    // -4. Each entry brings its own check, because the write reports success where the three
    // reading calls report the damage.
    const std::vector<std::pair<std::string, std::function<void()>>> accesses = {
        {"synchronize", [&] { EXPECT_EQ(defaults->synchronize().error->kind, SettingsSuiteErrorKind::corrupt); }},
        {"all values",
         [&] {
             SettingsSuiteError error;
             EXPECT_FALSE(defaults->allValues(&error).has_value());
             EXPECT_EQ(error.kind, SettingsSuiteErrorKind::corrupt);
         }},
        // A write keeps the damaged file too, then starts a new document.
        {"write", [&] { EXPECT_TRUE(defaults->setValue("k", 2).succeeded()); }},
        {"read", [&] { EXPECT_EQ(defaults->value("k").error->kind, SettingsSuiteErrorKind::corrupt); }},
    };
    std::vector<std::string> contents;
    for (const auto& [name, access] : accesses) {
        SCOPED_TRACE(name);
        // A different text for each access, so a copy can be matched to the access that made it.
        contents.push_back("damaged by " + name);
        // Damages the file anew each time, since the access before has moved it away or, in the
        // case of the write, put a good one in its place.
        ASSERT_TRUE(writeFileAtomically(defaults->filePath(), contents.back()));
        access();
    }
    // All within one second: later copies are numbered, earlier ones untouched.
    const auto copies = filesStartingWith(folder.path(), prefix);
    // One copy for each access; fewer would mean that a later copy had replaced an earlier one.
    ASSERT_EQ(copies.size(), contents.size());
    EXPECT_EQ(fileBytes(folder / prefix), contents[0]);
    // Index 1 is the second copy and its name ends in -2, so the number in the name is index + 1.
    for (size_t index = 1; index < contents.size(); ++index)
        EXPECT_EQ(fileBytes(folder / (prefix + "-" + std::to_string(index + 1))), contents[index]);
}

TEST_F(JSONFileSettingsSuiteTest, ASharedValueIsTheStoredValueWithoutACopy) {
    auto reader = openSuite();
    auto writer = openSuite();
    const auto record = SettingsValue::data(allByteValues() + std::string(300000, 'r'));
    ASSERT_TRUE(writer->setValue("record", record).succeeded());
    ASSERT_TRUE(writer->setValue("text", "beside").succeeded());

    // `value` is a shared pointer here and not an optional: an absent key shows as null, and
    // whoever holds the pointer keeps the value alive.
    const auto first = JSONFileSettingsSuite::sharedValue(*reader, "record");
    ASSERT_FALSE(first.error.has_value()) << first.error->message;
    ASSERT_TRUE(first.value);
    EXPECT_EQ(*first.value, record);
    EXPECT_EQ(*JSONFileSettingsSuite::sharedValue(*reader, "text").value, SettingsValue("beside"));
    const auto absent = JSONFileSettingsSuite::sharedValue(*reader, "absent");
    EXPECT_FALSE(absent.value);
    EXPECT_FALSE(absent.error.has_value());
    // The file unchanged, a second read hands out the very same value.
    EXPECT_EQ(JSONFileSettingsSuite::sharedValue(*reader, "record").value.get(), first.value.get());

    // Another writer replaces the suite: the next read sees what it wrote, and the value handed
    // out before stays whole for whoever still holds it.
    ASSERT_TRUE(writer->setValue("record", "replaced").succeeded());
    EXPECT_EQ(*JSONFileSettingsSuite::sharedValue(*reader, "record").value, SettingsValue("replaced"));
    // `first` was handed out before the replacement, so it must still show the old 256 + 300000
    // bytes.
    EXPECT_EQ(*first.value, record);
}

TEST_F(JSONFileSettingsSuiteTest, AForgottenSuiteLetsGoOfItsValuesAndIsParsedAgainWhenRead) {
    auto reader = openSuite();
    auto writer = openSuite();
    const auto record = SettingsValue::data(std::string(300000, 'r'));
    ASSERT_TRUE(writer->setValue("record", record).succeeded());
    // Until the suite is told to forget, the value has two holders: this pointer and what the
    // suite remembers of the parsed file.
    auto held = JSONFileSettingsSuite::sharedValue(*reader, "record").value;
    ASSERT_TRUE(held);
    EXPECT_EQ(reader->parseCount(), 1u);

    // The holder keeps the value whole, and it goes with the holder's reference: the suite object
    // keeps none.
    JSONFileSettingsSuite::forgetParsedSuite(*reader);
    // Watches the value without owning it. Once `held` is reset the value must be gone; if the
    // suite still kept a reference, expired() would be false.
    const std::weak_ptr<const SettingsValue> watched = held;
    EXPECT_EQ(*held, record);
    held.reset();
    EXPECT_TRUE(watched.expired());

    // Read again, the suite is parsed once more, gives the same and is remembered as before.
    EXPECT_EQ(reader->value("record").value, record);
    EXPECT_EQ(reader->value("record").value, record);
    // One parse before forgetting, and one for the two reads after it, make 2.
    EXPECT_EQ(reader->parseCount(), 2u);
    // A write after it still merges with what is stored.
    ASSERT_TRUE(reader->setValue("text", "beside").succeeded());
    EXPECT_EQ(writer->value("record").value, record);
    EXPECT_EQ(writer->value("text").value, SettingsValue("beside"));
}

TEST_F(JSONFileSettingsSuiteTest, ASharedReadOfADamagedSuiteReportsItAndMovesItAsideAsAReadDoes) {
    const auto clock = std::make_shared<ManualClock>(Date(std::chrono::seconds(1797076500)));
    auto defaults = std::move(JSONFileSettingsSuite::open("com.pelloran.ulvo", folder.path(), clock).defaults);
    // AAE has three characters where base64 comes in groups of four, so its padding is missing.
    const std::string damaged = R"({"version" : 1, "values" : {"k" : {"type" : "data", "base64" : "AAE"}}})";
    ASSERT_TRUE(writeFileAtomically(defaults->filePath(), damaged));
    const auto copy = folder / "com.pelloran.ulvo.json.damaged-20261212T115500Z";

    const auto read = JSONFileSettingsSuite::sharedValue(*defaults, "k");
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.error->kind, SettingsSuiteErrorKind::corrupt);
    // Compared whole, where the table of damaged suites looks for parts, so the reason, both paths
    // and the sentence around them are fixed here.
    EXPECT_EQ(read.error->message, "The settings file " + defaults->filePath().string() +
                                       " was damaged (the value of \"k\" holds malformed base64 data); it was moved "
                                       "to " +
                                       copy.string() + " and the settings start again from their defaults.");
    EXPECT_FALSE(read.value);
    EXPECT_EQ(fileBytes(copy), damaged);
    // The first read has moved the file away, so the second finds no suite: neither an error nor a
    // value.
    const auto again = JSONFileSettingsSuite::sharedValue(*defaults, "k");
    EXPECT_FALSE(again.error.has_value());
    EXPECT_FALSE(again.value);
}

TEST_F(JSONFileSettingsSuiteTest, ASharedValueOfDefaultsKeptElsewhereIsACopyOfTheirValue) {
    // sharedValue is static and takes the suite as an argument, so it also has to serve a suite of
    // another type, one that is not a JSONFileSettingsSuite itself.
    ulvo::test::FakeSettingsSuite other(openSuite());
    ASSERT_TRUE(other.setValue("k", SettingsValue::data("bytes")).succeeded());
    const auto read = JSONFileSettingsSuite::sharedValue(other, "k");
    ASSERT_TRUE(read.value);
    EXPECT_EQ(*read.value, SettingsValue::data("bytes"));
    EXPECT_FALSE(JSONFileSettingsSuite::sharedValue(other, "absent").value);
}

TEST_F(JSONFileSettingsSuiteTest, AWriteRemovesTheLeftoversOfKilledWritesAndNothingElse) {
    auto defaults = openSuite();
    ASSERT_TRUE(defaults->setValue("k", 1).succeeded());
    // A dot, the name of the suite file, another dot and six letters or digits is the shape of a
    // temporary file. The list below comes close to it with five characters, with seven and with a
    // hyphen, and those names must be left alone.
    const std::vector<std::string> leftovers = {".com.pelloran.ulvo.json.a1B2c3", ".com.pelloran.ulvo.json.ZZZZZZ"};
    const std::vector<std::string> others = {
        ".com.pelloran.ulvo.json.a1B2c",   // not the temporary pattern
        ".com.pelloran.ulvo.json.a1B2c3d", // not the temporary pattern
        ".com.pelloran.ulvo.json.a1B2-3",  // not what mkostemp makes
        ".other.suite.json.a1B2c3",        // another suite's
        "com.pelloran.ulvo.json.damaged-20261212T115500Z",
        "notes.txt",
    };
    for (const auto& name : leftovers) ASSERT_TRUE(writeFileAtomically(folder / name, "half a document"));
    // These hold another text than the leftovers, and it is compared after the write, so a file
    // that was removed or one that was rewritten would show.
    for (const auto& name : others) ASSERT_TRUE(writeFileAtomically(folder / name, "someone else's"));
    // A link of the leftover's shape is not a file of ours.
    std::filesystem::create_symlink(folder / "notes.txt", folder / ".com.pelloran.ulvo.json.Link00");

    // Reads leave everything alone; the next write tidies up.
    EXPECT_EQ(defaults->value("k").value, SettingsValue(std::int64_t{1}));
    for (const auto& name : leftovers) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    // Tidying is left to writes, which take turns at the lock. A reader takes no lock and could
    // not tell a leftover from the temporary file of a write still going on.
    ASSERT_TRUE(defaults->setValue("k", 2).succeeded());

    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const auto& name : others) EXPECT_EQ(fileBytes(folder / name), "someone else's") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / ".com.pelloran.ulvo.json.Link00"));
    EXPECT_EQ(defaults->value("k").value, SettingsValue(std::int64_t{2}));
}

TEST_F(JSONFileSettingsSuiteTest, SomethingOtherThanAFileInPlaceOfTheSuiteIsAnError) {
    auto defaults = openSuite();
    // A folder under the suite's name is neither read nor moved aside: the error is unavailable
    // and not corrupt, and the last check finds the folder still in place.
    std::filesystem::create_directories(defaults->filePath());
    const auto read = defaults->value("k");
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.error->kind, SettingsSuiteErrorKind::unavailable);
    EXPECT_FALSE(defaults->setValue("k", 1).succeeded());
    EXPECT_TRUE(std::filesystem::is_directory(defaults->filePath()));
}

TEST_F(JSONFileSettingsSuiteTest, TextThatIsNotUTF8IsRefusedAndTheSuiteKeptIntact) {
    auto defaults = openSuite();
    ASSERT_TRUE(defaults->setValue("kept", "value").succeeded());
    const std::string before = fileBytes(defaults->filePath());

    // C3 opens a two-byte UTF-8 sequence, whose second byte must lie between 80 and BF. 28 is a
    // plain parenthesis, so the text is malformed.
    const std::string invalid = "bad \xC3\x28 text";
    const auto asValue = defaults->setValue("k", invalid);
    ASSERT_FALSE(asValue.succeeded());
    EXPECT_EQ(asValue.error->kind, SettingsSuiteErrorKind::invalidValue);
    const auto asKey = defaults->setValue(invalid, 1);
    ASSERT_FALSE(asKey.succeeded());
    EXPECT_EQ(asKey.error->kind, SettingsSuiteErrorKind::invalidValue);
    // The check has to go down through dictionaries and arrays and not just look at the outermost
    // value.
    const auto nested = defaults->setValue("k", Dictionary{{"inner", Array{invalid}}});
    EXPECT_FALSE(nested.succeeded());

    // The same bytes as before the three attempts, so a refused value leaves no trace in the file.
    EXPECT_EQ(fileBytes(defaults->filePath()), before);
    // Data is bytes, not text: the same bytes are fine there.
    EXPECT_TRUE(defaults->setValue("k", SettingsValue::data(invalid)).succeeded());
}

TEST_F(JSONFileSettingsSuiteTest, UpdateReadsDecidesAndWritesOneKey) {
    auto defaults = openSuite();
    ASSERT_TRUE(defaults->setValue("other", "kept").succeeded());

    // The callback gets the current value, empty for an absent key, and its return value decides.
    // False discards the 99 it put in, and the result shows what is stored, here nothing.
    const auto declined = defaults->updateValue("count", [](std::optional<SettingsValue>& value) {
        EXPECT_FALSE(value.has_value());
        value = 99;
        return false;
    });
    EXPECT_FALSE(declined.written);
    EXPECT_FALSE(declined.error.has_value());
    EXPECT_FALSE(declined.value.has_value());
    EXPECT_FALSE(defaults->value("count").value.has_value());

    const auto increment = [](std::optional<SettingsValue>& value) {
        const auto* current = value ? value->getIf<std::int64_t>() : nullptr;
        // The old number is read through `current` before the assignment replaces the value it
        // points into. An absent key counts as 0, so the first call stores 0 + 1 = 1 and the
        // second 1 + 1 = 2.
        value = (current ? *current : 0) + 1;
        return true;
    };
    EXPECT_EQ(defaults->updateValue("count", increment).value, SettingsValue(1));
    const auto second = defaults->updateValue("count", increment);
    EXPECT_TRUE(second.written);
    EXPECT_EQ(second.value, SettingsValue(2));

    // Returning true with the optional emptied removes the key, and that counts as written
    // although the result holds no value.
    const auto removal = defaults->updateValue("count", [](std::optional<SettingsValue>& value) {
        value.reset();
        return true;
    });
    EXPECT_TRUE(removal.written);
    EXPECT_FALSE(removal.value.has_value());
    EXPECT_EQ(defaults->allValues(), (Dictionary{{"other", "kept"}}));
}

TEST_F(JSONFileSettingsSuiteTest, UpdateMayReadButNotWriteItsOwnSuite) {
    auto defaults = openSuite();
    ASSERT_TRUE(defaults->setValue("a", 1).succeeded());
    // The same suite reached through another spelling of its folder.
    auto sameSuite = JSONFileSettingsSuite::open("com.pelloran.ulvo", folder.path() / "." / "").defaults;
    // Another name means another file and another lock, so writing to this suite must work even
    // inside an update of the first.
    auto otherSuite = openSuite("com.pelloran.quillane");

    SettingsSuiteStatus nestedWrite, nestedWriteThroughOtherPath, otherSuiteWrite;
    std::optional<SettingsValue> readInside;
    // The callback runs in the middle of a read-modify-write. A write to the same suite from
    // inside could only wait for its own lock or be lost under the outer one, so it must come back
    // with nestedUpdate. A read is allowed and sees the state from before the update.
    const auto outer = defaults->updateValue("b", [&](std::optional<SettingsValue>& value) {
        readInside = defaults->value("a").value;
        nestedWrite = defaults->setValue("c", 3);
        nestedWriteThroughOtherPath = sameSuite->setValue("c", 3);
        otherSuiteWrite = otherSuite->setValue("c", 3);
        value = 2;
        return true;
    });
    EXPECT_TRUE(outer.written);
    EXPECT_EQ(readInside, SettingsValue(1));
    ASSERT_TRUE(nestedWrite.error.has_value());
    EXPECT_EQ(nestedWrite.error->kind, SettingsSuiteErrorKind::nestedUpdate);
    ASSERT_TRUE(nestedWriteThroughOtherPath.error.has_value());
    EXPECT_EQ(nestedWriteThroughOtherPath.error->kind, SettingsSuiteErrorKind::nestedUpdate);
    EXPECT_TRUE(otherSuiteWrite.succeeded());
    // There is no "c", since both nested writes were refused, and the outer 2 was stored all the
    // same.
    EXPECT_EQ(defaults->allValues(), (Dictionary{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(otherSuite->value("c").value, SettingsValue(3));

    // Once the update is over the suite takes writes again.
    EXPECT_TRUE(defaults->setValue("c", 3).succeeded());
}

TEST_F(JSONFileSettingsSuiteTest, AnUpdateThatThrowsReleasesTheSuite) {
    auto defaults = openSuite();
    // The exception has to pass through to the caller, and the lock must be given back on the way.
    EXPECT_THROW(defaults->updateValue(
                     "k", [](std::optional<SettingsValue>&) -> bool { throw std::runtime_error("encoding failed"); }),
                 std::runtime_error);
    EXPECT_FALSE(defaults->value("k").value.has_value());
    // Neither this thread nor another process is locked out afterwards.
    EXPECT_TRUE(defaults->setValue("k", 1).succeeded());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status, 0 for a successful write. _exit skips destructors
    // and exit handlers, so the child does not tear down the fixture it shares with the parent.
    if (child == 0) ::_exit(defaults->setValue("k", 2).succeeded() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(defaults->value("k").value, SettingsValue(2));
}

// The suite as each of several processes writing it at once opens it. They take turns at the
// lock, each for one small read-modify-write, so the last in line waits for all the others'
// writes; the bound is far beyond that in any build (a sanitized one writes ten times slower),
// because what is checked is that nothing is lost, not how long a write may wait.
std::unique_ptr<JSONFileSettingsSuite> suiteOfOneOfManyWriters(const std::filesystem::path& folder) {
    JSONFileSettingsSuite::LockWait patient;
    patient.seconds = 120;
    auto opened = JSONFileSettingsSuite::open("com.pelloran.ulvo", folder, nullptr, std::move(patient));
    // Null if opening failed, which the callers check. No expectation is used here, because one
    // that failed in a child would not count in the parent.
    return std::move(opened.defaults);
}

// What a child says before it exits with a failure, so that the test's output gives the reason.
bool childFailed(const std::optional<SettingsSuiteError>& error) {
    // Goes to stderr, which is unbuffered; text waiting in a buffer would be lost, since the child
    // leaves through _exit and that flushes nothing.
    std::fprintf(stderr, "child %d: %s\n", static_cast<int>(::getpid()),
                 error ? error->message.c_str() : "failed without an error");
    // Returned so that a caller can write `return childFailed(...)` and end with a failing status.
    return false;
}

// Runs `work` in `count` forked processes at once; each exits 0 when its work
// succeeded.
void runInProcesses(int count, const std::function<bool(int index)>& work) {
    std::vector<pid_t> children;
    // The children are all started before the first is waited for. Waiting inside this loop would
    // run them one after another, and nothing would compete for the lock.
    for (int index = 0; index < count; ++index) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends here. If it fell through, it would fork children of its own and then go
        // on with the rest of the tests.
        if (child == 0) ::_exit(work(index) ? 0 : 1);
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child;
    }
}

TEST_F(JSONFileSettingsSuiteTest, ProcessesWritingOneSuiteAtOnceLoseNothing) {
    constexpr int processes = 8;
    constexpr int keysPerProcess = 10;
    runInProcesses(processes, [&](int index) {
        // Opened after the fork, so each process works through a suite object of its own and not
        // through an inherited one.
        auto defaults = suiteOfOneOfManyWriters(folder.path());
        if (!defaults) return childFailed(std::nullopt);
        for (int key = 0; key < keysPerProcess; ++key) {
            // Key and value both tell who wrote them: process 3 and key 7 give "p3-k7" with 3 *
            // 1000 + 7 = 3007, so a lost or mixed-up write can be traced.
            const auto name = "p" + std::to_string(index) + "-k" + std::to_string(key);
            if (const auto status = defaults->setValue(name, index * 1000 + key); !status.succeeded())
                return childFailed(status.error);
        }
        return true;
    });

    const auto all = openSuite()->allValues();
    ASSERT_TRUE(all.has_value());
    // 8 * 10 = 80 keys. A write that started from an outdated read would drop keys that others had
    // added since, and the count would fall short.
    EXPECT_EQ(all->size(), static_cast<size_t>(processes * keysPerProcess));
    for (int index = 0; index < processes; ++index) {
        for (int key = 0; key < keysPerProcess; ++key) {
            const auto name = "p" + std::to_string(index) + "-k" + std::to_string(key);
            const auto found = all->find(name);
            ASSERT_NE(found, all->end()) << name;
            EXPECT_EQ(found->second, SettingsValue(index * 1000 + key)) << name;
        }
    }
}

TEST_F(JSONFileSettingsSuiteTest, ProcessesUpdatingOneKeyAtOnceSeeEachOthersWrites) {
    constexpr int processes = 8;
    constexpr int incrementsPerProcess = 10;
    runInProcesses(processes, [&](int) {
        auto defaults = suiteOfOneOfManyWriters(folder.path());
        if (!defaults) return childFailed(std::nullopt);
        for (int step = 0; step < incrementsPerProcess; ++step) {
            // Reading and writing the counter has to happen under one hold of the lock. With
            // value() followed by setValue(), two processes could both read 5 and both store 6,
            // and the total would end below 80.
            const auto result = defaults->updateValue("counter", [](std::optional<SettingsValue>& value) {
                const auto* current = value ? value->getIf<std::int64_t>() : nullptr;
                value = (current ? *current : 0) + 1;
                return true;
            });
            if (!result.written) return childFailed(result.error);
        }
        return true;
    });
    EXPECT_EQ(openSuite()->value("counter").value, SettingsValue(processes * incrementsPerProcess));
}

TEST(JSONFileSettingsSuiteNames, BecomeFileNamesThatStayInTheFolderAndNeverCollide) {
    // Slash, space, percent and the bytes of non-ASCII letters become % and two hex digits.
    // Because % is escaped too, "a/b" gives a%2Fb while "a%2Fb" gives a%252Fb, and the two stay
    // apart. A dot is escaped only at the start. The limit of 200 counts the finished name: 67
    // slashes become 67 * 3 = 201 characters and are refused.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"com.pelloran.ulvo", "com.pelloran.ulvo"},
        {"com.pelloran.quillane", "com.pelloran.quillane"},
        {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd"},
        {"..", "%2E."},
        {".hidden", "%2Ehidden"},
        {"a/b", "a%2Fb"},
        {"a%2Fb", "a%252Fb"},
        {"with space", "with%20space"},
        {"한", "%ED%95%9C"},
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(201, 'a'), std::nullopt},
        {std::string(67, '/'), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [suite, stem] : cases) {
        EXPECT_EQ(JSONFileSettingsSuite::fileStemForSuite(suite), stem) << suite;
    }
}

TEST_F(JSONFileSettingsSuiteTest, SuitesWithAwkwardNamesStayApartInsideTheFolder) {
    const std::vector<std::string> suites = {"../outside", "a/b", "a%2Fb", "..", "."};
    // The five suites are all written before one is read, so two names that fell on the same file
    // would show as an index overwritten by the later one.
    for (size_t index = 0; index < suites.size(); ++index)
        ASSERT_TRUE(openSuite(suites[index])->setValue("index", static_cast<int>(index)).succeeded()) << suites[index];
    for (size_t index = 0; index < suites.size(); ++index)
        EXPECT_EQ(openSuite(suites[index])->value("index").value, SettingsValue(static_cast<int>(index)))
            << suites[index];
    // An entry with another parent would mean that a slash in a suite name had made a subfolder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().parent_path(), folder.path()) << entry.path();
    }
    // This is where "../outside" would have landed if the name were used as it stands.
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "outside.json"));

    const auto invalid = JSONFileSettingsSuite::open("", folder.path());
    EXPECT_FALSE(invalid.defaults);
    ASSERT_TRUE(invalid.error.has_value());
    EXPECT_EQ(invalid.error->kind, SettingsSuiteErrorKind::invalidSuiteName);
}

TEST_F(JSONFileSettingsSuiteTest, TheFolderIsCreatedOnTheFirstWrite) {
    // Three levels that do not exist yet, so the first write has to create the parents as well.
    const auto nested = folder.path() / "config" / "ulvo" / "defaults";
    auto defaults = JSONFileSettingsSuite::open("suite", nested).defaults;
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->value("k").value.has_value());
    // Opening and reading leave nothing on the disk; the write below is what makes the folder.
    EXPECT_FALSE(std::filesystem::exists(nested));
    ASSERT_TRUE(defaults->setValue("k", 1).succeeded());
    EXPECT_EQ(defaults->filePath(), nested / "suite.json");
    EXPECT_EQ(JSONFileSettingsSuite::open("suite", nested).defaults->value("k").value, SettingsValue(1));
}

TEST(JSONFileSettingsSuiteFolder, FollowsTheEnvironment) {
    using Environment = std::map<std::string, std::string>;
    // ULVO_DEFAULTS_DIR comes first and is used as it stands, then XDG_CONFIG_HOME, then .config
    // under HOME, the last two with ulvo/defaults added. An empty variable counts as unset, and a
    // relative XDG_CONFIG_HOME is passed over.
    const std::vector<std::pair<Environment, std::string>> cases = {
        {{{"ULVO_DEFAULTS_DIR", "/explicit"}, {"XDG_CONFIG_HOME", "/config"}, {"HOME", "/home/u"}}, "/explicit"},
        {{{"ULVO_DEFAULTS_DIR", ""}, {"XDG_CONFIG_HOME", "/config"}, {"HOME", "/home/u"}}, "/config/ulvo/defaults"},
        {{{"XDG_CONFIG_HOME", "relative/config"}, {"HOME", "/home/u"}}, "/home/u/.config/ulvo/defaults"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/ulvo/defaults"},
    };
    for (const auto& [variables, expected] : cases) {
        const Environment& environment = variables;
        // Takes the place of the real environment, so the cases need not change that of the test
        // process. An unset name gives nullopt and an empty one an empty string, and both have to
        // lead on to the next choice.
        const auto lookup = [&environment](const char* name) -> std::optional<std::string> {
            const auto found = environment.find(name);
            if (found == environment.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(JSONFileSettingsSuite::defaultDirectory(lookup), std::filesystem::path(expected)) << expected;
    }

    // Without HOME the account's home folder is used.
    const auto withoutHome = JSONFileSettingsSuite::defaultDirectory([](const char*) { return std::nullopt; });
    ASSERT_TRUE(withoutHome.has_value());
    // The path depends on the account that runs the test, so its shape is checked and not its
    // text.
    EXPECT_TRUE(withoutHome->is_absolute());
    EXPECT_EQ(withoutHome->filename(), "defaults");
}

} // namespace

// GoogleTest finds this function by argument-dependent lookup when it has to show a SettingsValue.
// It visits the stored kind and calls itself for the items of arrays and dictionaries.
static void PrintTo(const SettingsValue& value, std::ostream* out) {
    struct Printer {
        std::ostream* out;
        void operator()(const SettingsData& data) const {
            *out << "data(" << ::testing::PrintToString(data.bytes) << ")";
        }
        void operator()(const std::string& text) const { *out << ::testing::PrintToString(text); }
        void operator()(std::int64_t integer) const { *out << integer; }
        // A real 5.0 prints as 5, just like the integer, so the suffix is what tells the two apart
        // in a message.
        void operator()(double number) const { *out << number << " (real)"; }
        void operator()(bool flag) const { *out << (flag ? "true" : "false"); }
        void operator()(const SettingsValue::Array& array) const {
            *out << "[";
            // A comma follows the last item too, so an array of 1 and 2 prints as [1, 2, ].
            for (const auto& item : array) {
                PrintTo(item, out);
                *out << ", ";
            }
            *out << "]";
        }
        void operator()(const SettingsValue::Dictionary& dictionary) const {
            *out << "{";
            for (const auto& [key, item] : dictionary) {
                *out << ::testing::PrintToString(key) << ": ";
                PrintTo(item, out);
                *out << ", ";
            }
            *out << "}";
        }
    };
    // Picks the overload for the kind that is stored. std::int64_t, double and bool convert into
    // each other silently, so each needs an overload of its own, or it could be printed as another
    // kind.
    std::visit(Printer{out}, value.storage);
}

} // namespace ulvo::platform
