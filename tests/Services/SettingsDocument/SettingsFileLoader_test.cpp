/*
 * Checks that loading a settings file ends in one of three results: the preferences, an error
 * about the document, or an error about reading the file. Regular files, folders, devices and
 * pipes go through the real functions, while ScriptedAccess replaces the size query and the reader
 * to show how the two work together. The rule behind most of the size tests is that a reported
 * size can refuse a file early but can never let more through, because the read is bounded one
 * byte past the limit. Tests that could block on a pipe run the load under a helper that notices
 * the wait.
 */
#include "Services/SettingsDocument/SettingsFileLoader.h"

#include <chrono>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "Models/SettingsDocument/SettingsDocumentLimits.h"
#include "Foundation/DateCoding.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

namespace Loader = SettingsFileLoader;
using Error = SettingsDocumentError;

// Follows the program's own constant, while the expected errors below spell out 1'048'576, so a
// change of the limit does not go unnoticed.
constexpr auto maximum = static_cast<std::size_t>(settingsDocumentMaximumBytes);

// Sets a flag and a non-ASCII alias, so that comparing a loaded record with this one also covers
// text that needs UTF-8.
Preferences exportedRecord() {
    Preferences preferences;
    preferences.autoApplyEnabled = false;
    preferences.displayAliasesByKey["k"] = "왼쪽";
    return preferences;
}

// A valid document padded with trailing white space to exactly `size` bytes.
std::string documentOfSize(std::size_t size) {
    auto text = SettingsDocumentCoder{}
                    .encode(SettingsDocument::exporting(exportedRecord(), *parseISO8601("2026-12-12T05:00:00Z")))
                    .text;
    // Without this check, resize would cut the document short, and a test would fail for being
    // handed broken JSON.
    if (text.size() > size) {
        throw std::runtime_error("the test document does not fit " + std::to_string(size) + " bytes");
    }
    text.resize(size, ' ');
    return text;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns a reference into the result, so a caller that keeps it must first store the result in a
// variable, as the tests below do; within a single expression a temporary lives long enough. A
// wrong alternative throws with its index, which GoogleTest reports as a failure of the test.
template <typename Alternative>
const Alternative& as(const SettingsFileLoadResult& result) {
    if (!std::holds_alternative<Alternative>(result)) {
        throw std::runtime_error("unexpected result alternative " + std::to_string(result.index()));
    }
    return std::get<Alternative>(result);
}

TEST(SettingsFileLoader, ReadsFilesUpToTheLimitAndRefusesOneByteMore) {
    test::TempDir folder;
    writeFile(folder / "exact.json", documentOfSize(maximum));
    writeFile(folder / "over.json", documentOfSize(maximum + 1));

    // Also shows that the padding is harmless: the record comes back unchanged from a file filled
    // up to the last allowed byte.
    EXPECT_EQ(as<Preferences>(Loader::load(folder / "exact.json")), exportedRecord());
    EXPECT_EQ(as<Error>(Loader::load(folder / "over.json")), Error::fileTooLarge(1'048'576));
}

TEST(SettingsFileLoader, ReportsAFileThatCannotBeReadWithItsPathAndReason) {
    test::TempDir folder;
    const auto missing = folder / "missing.json";

    const auto missingResult = Loader::load(missing);
    const auto& missingError = as<SettingsFileReadError>(missingResult);
    EXPECT_EQ(missingError.path, missing.string());
    // The expected text is asked of the system instead of written out, so the test does not depend
    // on the wording of the C library.
    EXPECT_EQ(missingError.reason, std::generic_category().message(ENOENT));
    EXPECT_EQ(missingError.error, ENOENT);

    // A folder exists but has no content to read, so the reason differs from that of a missing
    // file.
    const auto folderResult = Loader::load(folder.path());
    const auto& folderError = as<SettingsFileReadError>(folderResult);
    EXPECT_EQ(folderError.reason, std::generic_category().message(EISDIR));
    EXPECT_EQ(folderError.error, EISDIR);
}

TEST(SettingsFileLoader, SizeQueryReportsRegularFilesOnly) {
    test::TempDir folder;
    writeFile(folder / "small.json", "12345");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    EXPECT_EQ(std::get<std::optional<std::int64_t>>(Loader::fileSize(folder / "small.json")), 5);
    // No size is not the same as a size of 0, which would make a pipe or a device look like an
    // empty file. A missing file, below, is an error and not an absent size.
    EXPECT_EQ(std::get<std::optional<std::int64_t>>(Loader::fileSize(folder / "pipe")), std::nullopt);
    EXPECT_EQ(std::get<std::optional<std::int64_t>>(Loader::fileSize("/dev/zero")), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<std::error_code>(Loader::fileSize(folder / "missing")));
}

// A file access whose size query answers `size` and whose reader serves `content` and counts
// its calls.
struct ScriptedAccess {
    std::variant<std::optional<std::int64_t>, std::error_code> size;
    std::string content;
    int reads = 0;
    std::size_t requestedBound = 0;

    // Both functions hold a pointer to this object, so it has to outlive the access it returns and
    // must not be moved meanwhile.
    Loader::FileAccess access() {
        return {[this](const std::filesystem::path&) { return size; },
                [this](const std::filesystem::path&,
                       std::size_t bound) -> std::variant<std::string, SettingsFileReadError> {
                    ++reads;
                    requestedBound = bound;
                    // Never hands out more than the bound, as the real reader does, so content
                    // that is too long arrives as exactly the bound.
                    return content.substr(0, bound);
                }};
    }
};

TEST(SettingsFileLoader, ReportedSizeAboveTheLimitIsRefusedWithoutReading) {
    // The content is a valid document of 20,000 bytes that would load, so the refusal can come
    // from the reported size alone.
    ScriptedAccess file{std::optional<std::int64_t>{static_cast<std::int64_t>(maximum + 1)}, documentOfSize(20'000)};

    EXPECT_EQ(as<Error>(Loader::load("settings.json", file.access())), Error::fileTooLarge(1'048'576));
    EXPECT_EQ(file.reads, 0);
}

TEST(SettingsFileLoader, FailedOrMissingSizeStillBoundsTheRead) {
    const struct {
        const char* name;
        std::variant<std::optional<std::int64_t>, std::error_code> size;
        std::size_t contentBytes;
        bool accepted;
    } cases[] = {
        {"QueryFailedExact", std::error_code(EACCES, std::generic_category()), maximum, true},
        {"QueryFailedOver", std::error_code(EACCES, std::generic_category()), maximum + 1, false},
        // A size that understates the content (a file still growing) does not let more through.
        {"SizeUnderstated", std::optional<std::int64_t>{10}, maximum + 50, false},
        {"NoSize", std::optional<std::int64_t>{}, maximum + 1, false},
    };
    for (const auto& c : cases) {
        ScriptedAccess file{c.size, documentOfSize(c.contentBytes)};
        const auto result = Loader::load("settings.json", file.access());
        EXPECT_EQ(file.reads, 1) << c.name;
        // One byte past the limit is requested whatever the size query answered. For
        // SizeUnderstated the query says 10 and the content has 50 bytes too many; the reader
        // returns maximum + 1 of them, and that one extra byte is enough to refuse it.
        EXPECT_EQ(file.requestedBound, maximum + 1) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(std::holds_alternative<Preferences>(result)) << c.name;
        } else {
            EXPECT_EQ(as<Error>(result), Error::fileTooLarge(1'048'576)) << c.name;
        }
    }
}

TEST(SettingsFileLoader, EndlessDeviceIsReadOnlyToTheBound) {
    // Tests the reader by itself first: it returns exactly as many bytes as asked for and ends
    // without an error, and the refusal is then the loader's decision.
    const auto read = Loader::readBounded("/dev/zero", maximum + 1);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read).size(), maximum + 1);
    EXPECT_EQ(as<Error>(Loader::load("/dev/zero")), Error::fileTooLarge(1'048'576));
}

// Not "the settings file is malformed": nothing came from it.
TEST(SettingsFileLoader, PipeWithoutWriterIsAReadErrorNotAMalformedDocument) {
    test::TempDir folder;
    const auto pipe = folder / "settings.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Loader::FileAccess noTimeToWait{Loader::fileSize, [](const std::filesystem::path& path, std::size_t bytes) {
                                              return Loader::readBoundedWithin(path, bytes,
                                                                               std::chrono::milliseconds(0));
                                          }};
    // If the load blocked on the pipe, the helper would give an empty optional, so the test fails
    // instead of hanging.
    const auto loaded =
        test::resultWithoutHanging<SettingsFileLoadResult>([&] { return Loader::load(pipe, noTimeToWait); }, {pipe});
    ASSERT_TRUE(loaded.has_value()) << "the read waited past its time";
    const auto& error = as<SettingsFileReadError>(*loaded);
    // Without a writer, a pipe can look like a file that has ended at once. The timeout code keeps
    // this apart from an empty document.
    EXPECT_EQ(error.error, ETIMEDOUT);
    EXPECT_NE(error.reason.find("it gave no data in time"), std::string::npos) << error.reason;
}

TEST(SettingsFileLoader, PipeThatGivesNoDataInTimeIsAReadErrorThatSaysSo) {
    test::TempDir folder;
    // The writer keeps its end open, so the reader never sees the end of the data and can stop
    // only because time runs out.
    test::NamedPipeWithSilentWriter pipe(folder / "settings.json");
    ASSERT_TRUE(pipe.ready());
    // Part of a document, and then nothing: not taken for the whole of one.
    ASSERT_TRUE(pipe.write(documentOfSize(20'000).substr(0, 100)));
    const Loader::FileAccess noTimeToWait{Loader::fileSize, [](const std::filesystem::path& path, std::size_t bytes) {
                                              return Loader::readBoundedWithin(path, bytes,
                                                                               std::chrono::milliseconds(0));
                                          }};
    const auto loaded = test::resultOrRelease<SettingsFileLoadResult>(
        [&] { return Loader::load(pipe.path(), noTimeToWait); }, [&pipe] { pipe.release(); });
    ASSERT_TRUE(loaded.has_value()) << "the read waited for the writer";
    // The whole error is compared: the 100 bytes that did arrive are dropped, with no attempt to
    // decode them.
    EXPECT_EQ(as<SettingsFileReadError>(*loaded),
              (SettingsFileReadError{pipe.path().string(),
                                     "it gave no data in time: nothing more came from it within 0 seconds (is "
                                     "it a named pipe that nothing writes to?)",
                                     ETIMEDOUT}));
}

TEST(SettingsFileLoader, PipeFilledByAnotherProgramIsReadToItsEnd) {
    // What a shell's process substitution hands over: the read end of a pipe as a path.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const auto document = documentOfSize(20'000);
    // Written before anything reads, so the document must fit into the pipe's buffer or this call
    // would block. 20,000 bytes are well below the 65,536 that Linux provides by default.
    ASSERT_EQ(::write(ends[1], document.data(), document.size()), static_cast<ssize_t>(document.size()));
    ::close(ends[1]);

    // The write end is closed by now, which lets the read reach an end. The read end must stay
    // open until the load returns, because this path refers to the open descriptor.
    const auto result = Loader::load("/proc/self/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);

    EXPECT_EQ(as<Preferences>(result), exportedRecord());
}

TEST(SettingsFileLoader, DocumentErrorsPassThroughUnchanged) {
    test::TempDir folder;
    auto text = documentOfSize(20'000);
    // 6 is the length of "Ulvo" with its quotation marks. If the encoder wrote the name
    // differently, find would fail and replace would throw, so the test cannot pass on an
    // unchanged document.
    text.replace(text.find("\"Ulvo\""), 6, "\"Other\"");
    writeFile(folder / "other.json", text);
    writeFile(folder / "garbage.json", "not json");

    EXPECT_EQ(as<Error>(Loader::load(folder / "other.json")), Error::unsupportedAppName("Other"));
    // Column 2 and not 1, because the n could still begin null and the o is the first character
    // that cannot follow. The loader takes no language, so the detail is in the program's own
    // Korean.
    EXPECT_EQ(as<Error>(Loader::load(folder / "garbage.json")),
              Error::invalidData("1번째 줄, 2번째 글자: JSON 값이 와야 할 곳에 다른 글자가 있습니다"));
}

} // namespace
} // namespace ulvo
