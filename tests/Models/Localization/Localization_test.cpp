#include "Models/Localization/Localization.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Models/Localization/FileSystemLocalizationBundleAccess.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/NamedPipeSwapper.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

namespace fs = std::filesystem;

// Bundles on disk, with a count of what the localization asks of them.
class CountingBundleAccess : public FileSystemLocalizationBundleAccess {
public:
    using FileSystemLocalizationBundleAccess::FileSystemLocalizationBundleAccess;

    std::optional<LocalizationBundle> bundleAt(std::string_view path) const override {
        ++bundleOpens;
        return FileSystemLocalizationBundleAccess::bundleAt(path);
    }
    std::optional<std::string> contentsOfFile(std::string_view path) const override {
        ++fileReads;
        return FileSystemLocalizationBundleAccess::contentsOfFile(path);
    }
    std::string systemLocalizedString(const LocalizationBundle& bundle, std::string_view key, std::string_view table,
                                      std::string_view languageCode) const override {
        ++systemLookups;
        return FileSystemLocalizationBundleAccess::systemLocalizedString(bundle, key, table, languageCode);
    }

    mutable std::atomic<int> bundleOpens{0};
    mutable std::atomic<int> fileReads{0};
    mutable std::atomic<int> systemLookups{0};
};

void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A program folder in a fresh temporary folder, as the running program's own bundle, with a
// compiled English table of its own.
class LocalizationFixture : public testing::Test {
protected:
    LocalizationFixture()
        : programFolder(standardizedPath((temp / "program").string())),
          access({{programFolder, programFolder, programFolder + "/ulvo"},
                  {"ulvo"},
                  {},
                  {{"en", {{"시스템 표", "From the compiled table"}, {"모두에 있음", "Compiled"}}}}}),
          localization(cache, access) {
        fs::create_directories(programFolder);
    }

    fs::path englishTable(const fs::path& bundle) const { return bundle / "en.lproj" / "Localizable.strings"; }

    std::string english(std::string_view text) { return localization.localizedString(text, Language::english); }

    test::TempDir temp;
    std::string programFolder;
    CountingBundleAccess access;
    LocalizationCache cache;
    Localization localization;
};

TEST_F(LocalizationFixture, KoreanShowsEveryTextAsWrittenWithoutTouchingTheCaches) {
    writeFile(englishTable(programFolder), "\"저장\" = \"Keep\";");
    for (const char* text : {"저장", "모니터 밝기 57% 적용됨", "HDMI 2", ""}) {
        EXPECT_EQ(localization.localizedString(text, Language::korean), text);
    }
    EXPECT_EQ(cache.entryCounts(), LocalizationCache::EntryCounts{});
    EXPECT_EQ(access.fileReads, 0);
}

// Each source answers only when every source before it has no different text.
TEST_F(LocalizationFixture, EnglishTriesTheTableFilesTheSystemLookupTheResourceBundleThenTheBuiltInRows) {
    writeFile(englishTable(programFolder), "\"표에 있음\" = \"From the file\";\n"
                                           "\"모두에 있음\" = \"From the file\";\n"
                                           "\"시스템 표\" = \"시스템 표\";\n"
                                           "\"저장\" = \"저장\";\n"
                                           "\"리소스 표\" = \"리소스 표\";\n");
    writeFile(englishTable(fs::path(programFolder) / "Ulvo_QuillaneApp.bundle"),
              "\"리소스 표\" = \"From the resource bundle\";\n\"모두에 있음\" = \"From the resource bundle\";\n");

    EXPECT_EQ(english("표에 있음"), "From the file");
    EXPECT_EQ(english("모두에 있음"), "From the file");
    EXPECT_EQ(english("시스템 표"), "From the compiled table");
    EXPECT_EQ(english("리소스 표"), "From the resource bundle");
    EXPECT_EQ(english("저장"), "Save");
    EXPECT_EQ(english("알림 창"), "알림 창");
}

TEST_F(LocalizationFixture, TextWithoutHangulOrEntryComesBackUnchangedAndIsCached) {
    EXPECT_EQ(english("HDMI 2"), "HDMI 2");
    EXPECT_EQ(cache.entryCounts().effectiveResults, 1u);
    EXPECT_EQ(cache.entryCounts().lookupResults, 1u);
    const int lookups = access.systemLookups;
    EXPECT_EQ(english("HDMI 2"), "HDMI 2");
    EXPECT_EQ(access.systemLookups, lookups);
}

TEST_F(LocalizationFixture, FirstTableFileOfABundleKeepsAKeyAndLaterFilesAddTheRest) {
    const fs::path bundle = temp / "Module.bundle";
    writeFile(englishTable(bundle / "Resources"), "\"둘 다\" = \"From the resources\";");
    writeFile(englishTable(bundle),
              "\"둘 다\" = \"From the bundle folder\";\n\"하나만\" = \"Only in the bundle folder\";");
    const LocalizationBundle module{standardizedPath(bundle.string()),
                                    standardizedPath((bundle / "Resources").string()), std::nullopt};

    EXPECT_EQ(localization.manuallyLocalizedString("둘 다", "en", module), "From the resources");
    EXPECT_EQ(localization.manuallyLocalizedString("하나만", "en", module), "Only in the bundle folder");
    EXPECT_EQ(localization.manuallyLocalizedString("없음", "en", module), std::nullopt);
    EXPECT_EQ(localization.manuallyLocalizedString("둘 다", "ko", module), std::nullopt);
}

TEST_F(LocalizationFixture, UnreadableTableFilesContributeNothing) {
    const fs::path bundle = temp / "Module.bundle";
    const LocalizationBundle module{standardizedPath(bundle.string()),
                                    standardizedPath((bundle / "Resources").string()), std::nullopt};
    writeFile(englishTable(bundle / "Resources"), "\"첫 파일\" = (\"not text\");");
    writeFile(englishTable(bundle), "\"첫 파일\" = \"From the readable file\";");
    EXPECT_EQ(localization.manuallyLocalizedString("첫 파일", "en", module), "From the readable file");

    // A pipe where a table should be is skipped rather than waited on.
    const fs::path pipeBundle = temp / "Pipe.bundle";
    fs::create_directories(pipeBundle / "en.lproj");
    ASSERT_EQ(::mkfifo(englishTable(pipeBundle).c_str(), 0600), 0);
    EXPECT_EQ(localization.manuallyLocalizedString("첫 파일", "en",
                                                   {standardizedPath(pipeBundle.string()), std::nullopt, std::nullopt}),
              std::nullopt);
}

TEST_F(LocalizationFixture, ATableSwappedForANamedPipeWhileItIsReadIsNeverWaitedOn) {
    // Another program puts a named pipe and the table in turn where the table is read: a reader
    // that looks at the path and then opens it by name meets the pipe sooner or later.
    const fs::path table = englishTable(temp / "Swapped.bundle");
    fs::create_directories(table.parent_path());
    const std::string contents = "\"표\" = \"Table\";";
    ulvo::test::NamedPipeSwapper swapper(table, contents);
    ASSERT_TRUE(swapper.ready());
    struct SwappedTableReads {
        int read = 0;
        int skipped = 0;
        int wrong = 0;
    };
    const auto reads = ulvo::test::resultWithoutHanging<SwappedTableReads>(
        [&] {
            SwappedTableReads seen;
            // Until the pipe and the table have taken turns many times and the table was read
            // at least once, however the two threads are scheduled.
            for (int call = 0; call < 200000 && (seen.read == 0 || swapper.swaps() < 500); ++call) {
                const auto read = access.contentsOfFile(table.string());
                if (!read) {
                    ++seen.skipped;
                } else if (*read == contents) {
                    ++seen.read;
                } else {
                    ++seen.wrong;
                }
            }
            return seen;
        },
        {swapper.pipe()});
    ASSERT_TRUE(reads.has_value()) << "a read waited for a writer on the named pipe put in the table's place";
    EXPECT_EQ(reads->wrong, 0);
    EXPECT_GT(reads->read, 0);
    EXPECT_GE(swapper.swaps(), 500) << "the pipe and the table did not take turns often enough to show anything";
}

TEST_F(LocalizationFixture, ApplicationFindsItsResourceBundleOnceInItsResources) {
    const fs::path app = temp / "Ulvo.app";
    const fs::path resources = app / "Contents" / "Resources";
    fs::create_directories(resources / "Ulvo_QuillaneApp.bundle");
    fs::create_directories(app / "Ulvo_QuillaneApp.bundle");
    fs::create_directories(app / "Contents" / "MacOS");
    const LocalizationBundle application{standardizedPath(app.string()), standardizedPath(resources.string()),
                                         standardizedPath((app / "Contents" / "MacOS" / "Ulvo").string())};

    const auto bundles = localization.localizationBundles(application, std::nullopt);
    ASSERT_EQ(bundles.size(), 2u);
    EXPECT_EQ(bundles[0], application);
    EXPECT_EQ(bundles[1].bundlePath, standardizedPath((resources / "Ulvo_QuillaneApp.bundle").string()));
}

TEST_F(LocalizationFixture, BundleListKeepsItsOrderAndSkipsMissingAndRepeatedFolders) {
    const fs::path tests = temp / "Tests.xctest";
    const fs::path module = temp / "Module.bundle";
    const fs::path host = temp / "host";
    for (const auto& folder : {tests / "Ulvo_QuillaneApp.bundle", module, temp / "Ulvo_QuillaneApp.bundle",
                               host / "Ulvo_QuillaneApp.bundle"}) {
        fs::create_directories(folder);
    }
    const LocalizationBundle testBundle{standardizedPath(tests.string()),
                                        standardizedPath((tests / "Contents" / "Resources").string()), std::nullopt};
    // The test bundle is the running program here, started by a host named on its command line.
    CountingBundleAccess hostedAccess(
        {testBundle, {"runner", "--test-bundle-path", (host / "Host.xctest").string()}, {}, {}});
    Localization hosted(cache, hostedAccess);

    const auto bundles = hosted.localizationBundles(
        testBundle, LocalizationBundle{standardizedPath((module / ".").string()), std::nullopt, std::nullopt});
    std::vector<std::string> paths;
    for (const auto& bundle : bundles) {
        paths.push_back(bundle.bundlePath);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{
                         standardizedPath(tests.string()),
                         standardizedPath(module.string()),
                         standardizedPath((tests / "Ulvo_QuillaneApp.bundle").string()),
                         standardizedPath((temp / "Ulvo_QuillaneApp.bundle").string()),
                         standardizedPath((host / "Ulvo_QuillaneApp.bundle").string()),
                     }));
}

struct TestHostCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::optional<std::string> expected;
};

class TestHostLocation : public testing::TestWithParam<TestHostCase> {};

TEST_P(TestHostLocation, IsBesideTheNamedTestBundle) {
    EXPECT_EQ(Localization::testHostResourceBundleURL(GetParam().arguments, GetParam().environment),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TestHostLocation,
    testing::Values(TestHostCase{"EnvironmentBundle",
                                 {},
                                 {{"XCTestBundlePath", "/a/b/Tests.xctest"}},
                                 "/a/b/Ulvo_QuillaneApp.bundle"},
                    TestHostCase{"EnvironmentBeforeArgument",
                                 {"runner", "--test-bundle-path", "/c/Other.xctest"},
                                 {{"XCTestBundlePath", "/a/Tests.xctest/"}},
                                 "/a/Ulvo_QuillaneApp.bundle"},
                    TestHostCase{"ArgumentNamesTheTestExecutable",
                                 {"runner", "--test-bundle-path", "/a/T.xctest/Contents/MacOS/T"},
                                 {},
                                 "/a/Ulvo_QuillaneApp.bundle"},
                    TestHostCase{"FirstFlagCounts",
                                 {"--test-bundle-path", "/p/A.xctest", "--test-bundle-path", "/q/B.xctest"},
                                 {},
                                 "/p/Ulvo_QuillaneApp.bundle"},
                    TestHostCase{"FlagIsTheLastArgument", {"runner", "--test-bundle-path"}, {}, std::nullopt},
                    TestHostCase{"NoFlag", {"runner", "/a/Tests.xctest"}, {}, std::nullopt},
                    TestHostCase{"NotATestBundle", {"runner", "--test-bundle-path", "/a/b/Tests"}, {}, std::nullopt},
                    TestHostCase{"ExecutableOutsideMacOS",
                                 {"runner", "--test-bundle-path", "/a/T.xctest/Contents/Other/T"},
                                 {},
                                 std::nullopt},
                    TestHostCase{"ExecutableOutsideTestBundle",
                                 {"runner", "--test-bundle-path", "/a/T.app/Contents/MacOS/T"},
                                 {},
                                 std::nullopt}),
    [](const testing::TestParamInfo<TestHostCase>& info) { return std::string(info.param.name); });

TEST_F(LocalizationFixture, RepeatedTextsAreAnsweredFromTheCache) {
    writeFile(englishTable(programFolder), "\"표에 있음\" = \"From the file\";");
    EXPECT_EQ(english("표에 있음"), "From the file");
    const int opens = access.bundleOpens;
    const int reads = access.fileReads;
    const int lookups = access.systemLookups;
    ASSERT_GT(reads, 0);

    EXPECT_EQ(english("표에 있음"), "From the file");
    EXPECT_EQ(access.bundleOpens, opens);
    EXPECT_EQ(access.fileReads, reads);
    EXPECT_EQ(access.systemLookups, lookups);
    EXPECT_EQ(cache.entryCounts(), (LocalizationCache::EntryCounts{1, 1, 1, 1}));
}

// Bundle lists are built and table files read once; the files are not read again even when
// they change, and every new text adds one lookup and one shown text.
TEST_F(LocalizationFixture, TablesAndBundleListsAreReadOncePerProcess) {
    writeFile(englishTable(programFolder), "\"첫째\" = \"First\";");
    EXPECT_EQ(english("첫째"), "First");
    const int opens = access.bundleOpens;
    const int reads = access.fileReads;

    writeFile(englishTable(programFolder), "\"첫째\" = \"First\";\n\"둘째\" = \"Second\";");
    EXPECT_EQ(english("둘째"), "둘째");
    EXPECT_EQ(english("3개 화면"), "3 screens");
    EXPECT_EQ(access.bundleOpens, opens);
    EXPECT_EQ(access.fileReads, reads);
    EXPECT_EQ(cache.entryCounts(), (LocalizationCache::EntryCounts{1, 3, 1, 3}));
}

TEST(LocalizationCache, KeepsTheFirstTableStoredForABundle) {
    LocalizationCache cache;
    const LocalizationTableCacheKey key{"en", "/program"};
    const auto first = std::make_shared<const LocalizableStringsTable>(LocalizableStringsTable{{"a", "first"}});
    const auto second = std::make_shared<const LocalizableStringsTable>(LocalizableStringsTable{{"a", "second"}});
    EXPECT_EQ(cache.storeManualTable(key, first), first);
    EXPECT_EQ(cache.storeManualTable(key, second), first);
    EXPECT_EQ(cache.manualTable(key), first);
    EXPECT_EQ(cache.storeManualTable({"ko", "/program"}, second), second);
}

TEST_F(LocalizationFixture, ManyThreadsAskingAtOnceGetTheSameText) {
    writeFile(englishTable(programFolder), "\"표에 있음\" = \"From the file\";");
    std::vector<std::string> results(16);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < results.size(); ++index) {
        threads.emplace_back(
            [&, index] { results[index] = english(index % 2 == 0 ? "표에 있음" : "모니터 밝기 57% 적용됨"); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (std::size_t index = 0; index < results.size(); ++index) {
        EXPECT_EQ(results[index], index % 2 == 0 ? "From the file" : "Monitor brightness applied: 57%");
    }
    EXPECT_EQ(cache.entryCounts().effectiveResults, 2u);
}

// The tables compiled into the program answer for the running program's own bundle.
TEST(LanguageLocalization, EnglishUsesTheCompiledTablesAndTheBuiltInRows) {
    EXPECT_EQ(localizedString(Language::english, "일부 적용"), "Partially applied");
    EXPECT_EQ(localizedString(Language::english, "모니터 밝기 57% 적용됨"), "Monitor brightness applied: 57%");
    EXPECT_EQ(localizedString(Language::english, "Display 3"), "Display 3");
    EXPECT_EQ(localizedString(Language::korean, "일부 적용"), "일부 적용");

    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&result] { result = localizedString(Language::english, "구분 불확실 4개 건너뜀"); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(results, std::vector<std::string>(8, "4 ambiguous displays skipped"));
}

} // namespace
} // namespace ulvo
