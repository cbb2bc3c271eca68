/*
 * Runs Localization against real folders below a temporary directory and counts its calls to the
 * bundle access, which shows both where a text came from and whether a cache answered instead. The
 * fixture ties one cache and one counting access to one Localization; tests write table files
 * first and ask for texts afterwards, because a table once read is kept. Separate parameterized
 * tests cover the path rules for the package data folder and the test executable's translations
 * folder. The last test goes through the free function localizedString and the tables compiled
 * into the program.
 */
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

    // Like the two overrides below, this counts the call and then leaves the work to the base
    // class, so the tests see the real behaviour on disk.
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

    // The overrides are const, so the counters have to be mutable, and they are atomic because
    // ManyThreadsAskingAtOnceGetTheSameText calls them from several threads.
    mutable std::atomic<int> bundleOpens{0};
    mutable std::atomic<int> fileReads{0};
    mutable std::atomic<int> systemLookups{0};
};

// The parent folders come first because a file stream does not create them. An existing file is
// replaced, and the temporary stream closes at the end of its statement, so the contents can be
// read as soon as this returns.
void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A program folder in a fresh temporary folder, as the running program's own bundle, with a
// compiled English table of its own.
class LocalizationFixture : public testing::Test {
protected:
    // The program's bundle path and resource path are the same folder, and the command line names
    // no test executable, so the tests work with the program's folder and its translations folder
    // alone. The compiled English table has one key of its own and one that the order test also
    // puts into the files.
    LocalizationFixture()
        : programFolder(standardizedPath((temp / "program").string())),
          access({{programFolder, programFolder, programFolder + "/ulvo"},
                  {"ulvo"},
                  {},
                  {{"en", {{"시스템 표", "From the compiled table"}, {"모두에 있음", "Compiled"}}}}}),
          localization(cache, access) {
        // Tests that write no table still need the program's folder on disk.
        fs::create_directories(programFolder);
    }

    fs::path englishTable(const fs::path& bundle) const { return bundle / "en.lproj" / "Localizable.strings"; }

    std::string english(std::string_view text) { return localization.localizedString(text, Language::english); }

    // The order of these members matters: each is built from those above it, the folder name from
    // temp, the access from the folder name, and the localization from the cache and the access.
    // Destruction runs the other way, so the localization goes before what it was given.
    test::TempDir temp;
    std::string programFolder;
    CountingBundleAccess access;
    LocalizationCache cache;
    Localization localization;
};

TEST_F(LocalizationFixture, KoreanShowsEveryTextAsWrittenWithoutTouchingTheCaches) {
    // The table would turn the text into "Keep", so a Korean request that consulted it would show.
    writeFile(englishTable(programFolder), "\"저장\" = \"Keep\";");
    for (const char* text : {"저장", "모니터 밝기 57% 적용됨", "HDMI 2", ""}) {
        EXPECT_EQ(localization.localizedString(text, Language::korean), text);
    }
    // Default counts are all zero: not even the unchanged text is stored for Korean.
    EXPECT_EQ(cache.entryCounts(), LocalizationCache::EntryCounts{});
    EXPECT_EQ(access.fileReads, 0);
}

// Each source answers only when every source before it has no different text.
TEST_F(LocalizationFixture, EnglishTriesTheTableFilesTheCompiledTablesTheTranslationsFolderThenTheBuiltInRows) {
    // An entry whose value equals its key counts as no answer. Three of these entries map to
    // themselves, so the search has to go on past the file for them, each to a different later
    // source.
    writeFile(englishTable(programFolder), "\"표에 있음\" = \"From the file\";\n"
                                           "\"모두에 있음\" = \"From the file\";\n"
                                           "\"시스템 표\" = \"시스템 표\";\n"
                                           "\"저장\" = \"저장\";\n"
                                           "\"리소스 표\" = \"리소스 표\";\n");
    writeFile(
        englishTable(fs::path(programFolder) / "translations"),
        "\"리소스 표\" = \"From the translations folder\";\n\"모두에 있음\" = \"From the translations folder\";\n");

    EXPECT_EQ(english("표에 있음"), "From the file");
    EXPECT_EQ(english("모두에 있음"), "From the file");
    EXPECT_EQ(english("시스템 표"), "From the compiled table");
    EXPECT_EQ(english("리소스 표"), "From the translations folder");
    // The file maps this text to itself and neither the compiled table nor the translations folder
    // has it, which leaves the built-in rows.
    EXPECT_EQ(english("저장"), "Save");
    // No source knows this text, so it is shown as written, even in English.
    EXPECT_EQ(english("알림 창"), "알림 창");
}

TEST_F(LocalizationFixture, TextWithoutHangulOrEntryComesBackUnchangedAndIsCached) {
    EXPECT_EQ(english("HDMI 2"), "HDMI 2");
    EXPECT_EQ(cache.entryCounts().effectiveResults, 1u);
    EXPECT_EQ(cache.entryCounts().lookupResults, 1u);
    // Taken after the first answer: a text without a translation must be remembered as well, or
    // each showing of it would search all the sources again.
    const int lookups = access.systemLookups;
    EXPECT_EQ(english("HDMI 2"), "HDMI 2");
    EXPECT_EQ(access.systemLookups, lookups);
}

TEST_F(LocalizationFixture, FirstTableFileOfABundleKeepsAKeyAndLaterFilesAddTheRest) {
    const fs::path bundle = temp / "Module.bundle";
    // The resource folder is searched before the bundle's own folder, so its value wins for the
    // key that both files hold.
    writeFile(englishTable(bundle / "Resources"), "\"둘 다\" = \"From the resources\";");
    writeFile(englishTable(bundle),
              "\"둘 다\" = \"From the bundle folder\";\n\"하나만\" = \"Only in the bundle folder\";");
    // The fields are the bundle's path, its resource path and its executable, which this bundle
    // does not have.
    const LocalizationBundle module{standardizedPath(bundle.string()),
                                    standardizedPath((bundle / "Resources").string()), std::nullopt};

    EXPECT_EQ(localization.manuallyLocalizedString("둘 다", "en", module), "From the resources");
    EXPECT_EQ(localization.manuallyLocalizedString("하나만", "en", module), "Only in the bundle folder");
    EXPECT_EQ(localization.manuallyLocalizedString("없음", "en", module), std::nullopt);
    // Tables belong to one language: the bundle has no Korean table, and its English one must not
    // answer in its place.
    EXPECT_EQ(localization.manuallyLocalizedString("둘 다", "ko", module), std::nullopt);
}

TEST_F(LocalizationFixture, UnreadableTableFilesContributeNothing) {
    const fs::path bundle = temp / "Module.bundle";
    const LocalizationBundle module{standardizedPath(bundle.string()),
                                    standardizedPath((bundle / "Resources").string()), std::nullopt};
    // A value in parentheses is malformed, so this file is refused whole and its key stays free
    // for the next file.
    writeFile(englishTable(bundle / "Resources"), "\"첫 파일\" = (\"not text\");");
    writeFile(englishTable(bundle), "\"첫 파일\" = \"From the readable file\";");
    EXPECT_EQ(localization.manuallyLocalizedString("첫 파일", "en", module), "From the readable file");

    // A pipe where a table should be is skipped rather than waited on.
    const fs::path pipeBundle = temp / "Pipe.bundle";
    fs::create_directories(pipeBundle / "en.lproj");
    // Nothing ever opens this pipe for writing, so a plain blocking open for reading would hang
    // the test here.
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
    // The swapper needs the table's folder to exist, and ready() has to hold before its turns can
    // be relied on.
    ulvo::test::NamedPipeSwapper swapper(table, contents);
    ASSERT_TRUE(swapper.ready());
    struct SwappedTableReads {
        int read = 0;
        int skipped = 0;
        int wrong = 0;
    };
    // The reads run under a helper that gives no value when they do not finish, so a reader stuck
    // on the pipe fails the assertion below instead of stopping the whole test run.
    const auto reads = ulvo::test::resultWithoutHanging<SwappedTableReads>(
        [&] {
            SwappedTableReads seen;
            // Until the pipe and the table have taken turns many times and the table was read
            // at least once, however the two threads are scheduled.
            for (int call = 0; call < 200000 && (seen.read == 0 || swapper.swaps() < 500); ++call) {
                // Asks the access directly, because the localization would read the table once and
                // then answer from its cache, leaving a single chance to meet the pipe.
                const auto read = access.contentsOfFile(table.string());
                if (!read) {
                    // Counted but not checked, since how often a read meets the pipe depends on
                    // scheduling.
                    ++seen.skipped;
                } else if (*read == contents) {
                    ++seen.read;
                } else {
                    // Contents that are neither absent nor the complete table, such as an empty or
                    // partial text, count as wrong.
                    ++seen.wrong;
                }
            }
            return seen;
        },
        {swapper.pipe()});
    ASSERT_TRUE(reads.has_value()) << "a read waited for a writer on the named pipe put in the table's place";
    EXPECT_EQ(reads->wrong, 0);
    EXPECT_GT(reads->read, 0);
    // The loop also ends after 200000 calls, so the number of swaps is checked here; too few of
    // them would prove nothing.
    EXPECT_GE(swapper.swaps(), 500) << "the pipe and the table did not take turns often enough to show anything";
}

// Installed, the program's resources are the package's data folder, which the program's own
// folder does not contain: both translations folders are searched, the program's first.
TEST_F(LocalizationFixture, InstalledProgramSearchesBesideItselfThenThePackageDataFolder) {
    const fs::path prefix = temp / "usr";
    const fs::path program = prefix / "lib" / "x86_64-linux-gnu" / "ulvo";
    const fs::path data = prefix / "share" / "ulvo";
    fs::create_directories(program / "translations");
    fs::create_directories(data / "translations");
    // The data folder is worked out from the executable's path: the prefix before lib, here
    // temp/usr, followed by share/ulvo.
    const auto installed = FileSystemLocalizationBundleAccess::packageDataFolder((program / "ulvo").string());
    ASSERT_EQ(installed, standardizedPath(data.string()));
    const LocalizationBundle main{standardizedPath(program.string()), installed,
                                  standardizedPath((program / "ulvo").string())};

    // No module is given. The data folder is not a bundle in the list itself; only its
    // translations folder is, which makes three.
    const auto bundles = localization.localizationBundles(main, std::nullopt);
    ASSERT_EQ(bundles.size(), 3u);
    EXPECT_EQ(bundles[0], main);
    EXPECT_EQ(bundles[1].bundlePath, standardizedPath((program / "translations").string()));
    EXPECT_EQ(bundles[2].bundlePath, standardizedPath((data / "translations").string()));
}

// The running program's folders, in order, each once: its own, the module, the translations folder
// beside it, the one in its data folder (here the program's folder again) and the one beside the test
// executable named on its command line; folders that do not exist are left out.
TEST_F(LocalizationFixture, FolderListKeepsItsOrderAndSkipsMissingAndRepeatedFolders) {
    const fs::path tests = temp / "tests";
    const fs::path module = temp / "Module";
    const fs::path host = temp / "host";
    for (const auto& folder : {tests / "translations", module, host / "translations"}) {
        fs::create_directories(folder);
    }
    // The resource path repeats the bundle path, so the same translations folder is found twice
    // and must be listed once.
    const LocalizationBundle testProgram{standardizedPath(tests.string()), standardizedPath(tests.string()),
                                         standardizedPath((tests / "ulvo_core_tests").string())};
    // Only the folder of the executable named after the flag matters here; the file
    // ulvo_views_tests is not created.
    CountingBundleAccess hostedAccess(
        {testProgram, {"runner", "--test-executable", (host / "ulvo_views_tests").string()}, {}, {}});
    Localization hosted(cache, hostedAccess);

    const auto bundles = hosted.localizationBundles(
        testProgram, LocalizationBundle{standardizedPath((module / ".").string()), std::nullopt, std::nullopt});
    std::vector<std::string> paths;
    for (const auto& bundle : bundles) {
        paths.push_back(bundle.bundlePath);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{
                         standardizedPath(tests.string()),
                         standardizedPath(module.string()),
                         standardizedPath((tests / "translations").string()),
                         standardizedPath((host / "translations").string()),
                     }));

    // Another program's folders are not given the running process's test executable.
    const LocalizationBundle other{standardizedPath(module.string()), std::nullopt, std::nullopt};
    // The bundle differs from the access's own program and has no translations folder, so the list
    // holds nothing but the bundle itself.
    EXPECT_EQ(hosted.localizationBundles(other, std::nullopt), std::vector<LocalizationBundle>{other});
}

// No expected value means that the path does not have the installed layout.
struct PackageDataFolderCase {
    const char* name;
    const char* executable;
    std::optional<std::string> expected;
};

class PackageDataFolder : public testing::TestWithParam<PackageDataFolderCase> {};

TEST_P(PackageDataFolder, IsTheShareFolderOfTheInstalledPrefix) {
    EXPECT_EQ(FileSystemLocalizationBundleAccess::packageDataFolder(GetParam().executable), GetParam().expected);
}

// The executable has to lie in a folder named ulvo, either directly below lib or one folder
// deeper, as with x86_64-linux-gnu; two folders deeper is refused. The part before lib is the
// prefix, so /usr/local/lib/ulvo/ulvo gives /usr/local/share/ulvo. Dot segments are resolved
// first, and a lib at the root leaves "/" as the prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageDataFolder,
    testing::Values(PackageDataFolderCase{"Multiarch", "/usr/lib/x86_64-linux-gnu/ulvo/ulvo", "/usr/share/ulvo"},
                    PackageDataFolderCase{"PlainLib", "/usr/local/lib/ulvo/ulvo", "/usr/local/share/ulvo"},
                    PackageDataFolderCase{"Unresolved", "/opt/x/lib/../lib/ulvo/ulvo", "/opt/x/share/ulvo"},
                    PackageDataFolderCase{"BuildFolder", "/home/me/ulvo/build/ulvo", std::nullopt},
                    PackageDataFolderCase{"FolderNamedUlvoOutsideLib", "/home/me/ulvo/ulvo", std::nullopt},
                    PackageDataFolderCase{"TooDeep", "/usr/lib/a/b/ulvo/ulvo", std::nullopt},
                    PackageDataFolderCase{"LibAtTheRoot", "/lib/ulvo/ulvo", "/share/ulvo"}),
    [](const testing::TestParamInfo<PackageDataFolderCase>& info) { return std::string(info.param.name); });

// The command line and environment are passed in as plain values, so a row does not depend on how
// the tests themselves were started.
struct TestExecutableCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::optional<std::string> expected;
};

class TestExecutableLocation : public testing::TestWithParam<TestExecutableCase> {};

TEST_P(TestExecutableLocation, IsBesideTheNamedTestExecutable) {
    EXPECT_EQ(Localization::testExecutableTranslationsFolder(GetParam().arguments, GetParam().environment),
              GetParam().expected);
}

// The variable goes before the flag, and the first flag before later ones. The path is tidied
// before its last part is replaced: /a/b/../tests becomes /a/tests and gives /a/translations. A
// flag without a value, an empty variable and the root, which has no folder beside it, give
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestExecutableLocation,
    testing::Values(
        TestExecutableCase{"Variable", {}, {{"ULVO_TEST_EXECUTABLE", "/a/b/ulvo_core_tests"}}, "/a/b/translations"},
        TestExecutableCase{"VariableBeforeArgument",
                           {"runner", "--test-executable", "/c/other_tests"},
                           {{"ULVO_TEST_EXECUTABLE", "/a/./tests"}},
                           "/a/translations"},
        TestExecutableCase{"Argument", {"runner", "--test-executable", "/a/b/../tests"}, {}, "/a/translations"},
        TestExecutableCase{"FirstFlagCounts",
                           {"--test-executable", "/p/a_tests", "--test-executable", "/q/b_tests"},
                           {},
                           "/p/translations"},
        TestExecutableCase{"FlagIsTheLastArgument", {"runner", "--test-executable"}, {}, std::nullopt},
        TestExecutableCase{"NoFlag", {"runner", "/a/tests"}, {}, std::nullopt},
        TestExecutableCase{"EmptyVariable", {}, {{"ULVO_TEST_EXECUTABLE", ""}}, std::nullopt},
        TestExecutableCase{"Root", {"runner", "--test-executable", "/"}, {}, std::nullopt}),
    [](const testing::TestParamInfo<TestExecutableCase>& info) { return std::string(info.param.name); });

TEST_F(LocalizationFixture, RepeatedTextsAreAnsweredFromTheCache) {
    writeFile(englishTable(programFolder), "\"표에 있음\" = \"From the file\";");
    EXPECT_EQ(english("표에 있음"), "From the file");
    const int opens = access.bundleOpens;
    const int reads = access.fileReads;
    const int lookups = access.systemLookups;
    // Without a file read in the first call, the comparisons below would hold even if nothing were
    // cached.
    ASSERT_GT(reads, 0);

    EXPECT_EQ(english("표에 있음"), "From the file");
    EXPECT_EQ(access.bundleOpens, opens);
    EXPECT_EQ(access.fileReads, reads);
    EXPECT_EQ(access.systemLookups, lookups);
    // One bundle list, one table, one lookup and one shown text: the repeated request added no
    // entry.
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
    // The rewritten file does hold this key, so getting the Korean text back shows that the table
    // in memory is the one from the first read.
    EXPECT_EQ(english("둘째"), "둘째");
    EXPECT_EQ(english("3개 화면"), "3 screens");
    EXPECT_EQ(access.bundleOpens, opens);
    EXPECT_EQ(access.fileReads, reads);
    // Three texts were asked for, giving three lookups and three shown texts, while the bundle
    // list and the table stay at one each.
    EXPECT_EQ(cache.entryCounts(), (LocalizationCache::EntryCounts{1, 3, 1, 3}));
}

TEST(LocalizationCache, KeepsTheFirstTableStoredForABundle) {
    LocalizationCache cache;
    const LocalizationTableCacheKey key{"en", "/program"};
    // Comparing shared pointers compares addresses, so the checks below tell which table was kept,
    // not merely whether the contents match.
    const auto first = std::make_shared<const LocalizableStringsTable>(LocalizableStringsTable{{"a", "first"}});
    const auto second = std::make_shared<const LocalizableStringsTable>(LocalizableStringsTable{{"a", "second"}});
    EXPECT_EQ(cache.storeManualTable(key, first), first);
    // Storing returns the table that is kept. When two threads read the same file at once, the
    // later one thus goes on with the first one's table.
    EXPECT_EQ(cache.storeManualTable(key, second), first);
    EXPECT_EQ(cache.manualTable(key), first);
    // The language is part of the key, so the same folder has a separate place for each language.
    EXPECT_EQ(cache.storeManualTable({"ko", "/program"}, second), second);
}

TEST_F(LocalizationFixture, ManyThreadsAskingAtOnceGetTheSameText) {
    writeFile(englishTable(programFolder), "\"표에 있음\" = \"From the file\";");
    // Sized before the threads start: each thread writes to its own element and the vector never
    // moves them, so no lock is needed.
    std::vector<std::string> results(16);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < results.size(); ++index) {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back(
            [&, index] { results[index] = english(index % 2 == 0 ? "표에 있음" : "모니터 밝기 57% 적용됨"); });
    }
    // All threads have to finish before the results are read and before the vector of threads is
    // destroyed, which would end the program if one were still joinable.
    for (auto& thread : threads) {
        thread.join();
    }
    for (std::size_t index = 0; index < results.size(); ++index) {
        // Even indexes are answered by the table file. The odd ones need a row that carries the
        // number over, from 57% in the Korean text to 57% in the English one.
        EXPECT_EQ(results[index], index % 2 == 0 ? "From the file" : "Monitor brightness applied: 57%");
    }
    // Sixteen requests for two texts leave two entries, however many threads missed the cache at
    // the same moment.
    EXPECT_EQ(cache.entryCounts().effectiveResults, 2u);
}

// The tables compiled into the program answer for the running program's own bundle.
TEST(LanguageLocalization, EnglishUsesTheCompiledTablesAndTheBuiltInRows) {
    // The free function takes the language first, the other way round from the member function
    // used above.
    EXPECT_EQ(localizedString(Language::english, "일부 적용"), "Partially applied");
    EXPECT_EQ(localizedString(Language::english, "모니터 밝기 57% 적용됨"), "Monitor brightness applied: 57%");
    EXPECT_EQ(localizedString(Language::english, "Display 3"), "Display 3");
    EXPECT_EQ(localizedString(Language::korean, "일부 적용"), "일부 적용");

    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        // Capturing the loop's reference binds to the vector's element, not to the loop variable,
        // so each thread keeps its own place to write.
        threads.emplace_back([&result] { result = localizedString(Language::english, "구분 불확실 4개 건너뜀"); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(results, std::vector<std::string>(8, "4 ambiguous displays skipped"));
}

} // namespace
} // namespace ulvo
