/*
 * Checks how the settings suite treats the file it stores: something that is not a regular file, a
 * file over the size limit, changes made by others, and readers on several threads. The helpers
 * open a suite on a fixed clock, which settles the time in the names of damaged copies, and build
 * documents by hand, so tests can change the file behind the suite's back. Accesses that might
 * block on a named pipe run under a helper that gives no result if they hang. Often two suite
 * objects share a folder, one writing and one reading.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

// 2026-12-12T11:55:00Z, the second in the names of kept copies below.
constexpr std::chrono::seconds storedFileTestNow{1797076500};

// Each call gives a new object with a clock of its own standing at the same second, so one object
// has to pick up from the file what another wrote.
std::unique_ptr<JSONFileSettingsSuite> suiteForStoredFileTest(const std::string& name,
                                                              const std::filesystem::path& folder) {
    auto opened = JSONFileSettingsSuite::open(name, folder, std::make_shared<ManualClock>(Date(storedFileTestNow)));
    EXPECT_FALSE(opened.error.has_value());
    return std::move(opened.defaults);
}

// Pastes key and text in as they are, without escaping, so both must be plain characters. The
// length follows from the arguments, which lets a test build two different documents of the same
// size.
std::string storedSuiteDocument(const std::string& key, const std::string& text) {
    return R"({"values" : {")" + key + R"(" : {"type" : "string", "value" : ")" + text + R"("}}, "version" : 1})";
}

bool hasText(const std::string& message, const std::string& part) {
    return message.find(part) != std::string::npos;
}

TEST(JSONFileSettingsSuiteStoredFile, NothingButARegularFileIsOpenedAndTheRestIsKeptAsideAtOnce) {
    struct Case {
        std::string name;
        std::string suite;
        // Puts the thing in the suite file's place.
        std::function<bool(const std::filesystem::path&)> plant;
        std::string described;
        std::function<bool(const std::filesystem::path&)> keptAsItWas;
    };
    // /dev/zero never reaches an end, so a suite that followed the link and read to the end of the
    // file would not return.
    const auto linkToDevice = [](const std::filesystem::path& path) {
        std::error_code error;
        std::filesystem::create_symlink("/dev/zero", path, error);
        return !error;
    };
    const auto isLink = [](const std::filesystem::path& path) { return std::filesystem::is_symlink(path); };
    const std::vector<Case> cases = {
        {"a named pipe for the settings", "com.pelloran.ulvo", ulvo::test::makeNamedPipe, "a named pipe",
         ulvo::test::isNamedPipe},
        {"a named pipe for the older settings", "com.pelloran.quillane", ulvo::test::makeNamedPipe, "a named pipe",
         ulvo::test::isNamedPipe},
        {"a link to an endless device", "com.pelloran.ulvo", linkToDevice, "a device", isLink},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ulvo::test::TempDir folder;
        auto defaults = suiteForStoredFileTest(testCase.suite, folder.path());
        const auto file = defaults->filePath();
        ASSERT_TRUE(testCase.plant(file));
        const auto copy = std::filesystem::path(file.string() + ".damaged-20261212T115500Z");

        // Opening a named pipe for reading normally blocks until a writer opens it, and no writer
        // comes here, so a suite that simply opened the file would hang.
        const auto read = ulvo::test::resultWithoutHanging<SettingsSuiteReadResult>(
            [&defaults] { return defaults->value("k"); }, {file});
        ASSERT_TRUE(read.has_value()) << "the read waited for a writer";
        ASSERT_TRUE(read->error.has_value());
        EXPECT_EQ(read->error->kind, SettingsSuiteErrorKind::corrupt);
        const auto& message = read->error->message;
        EXPECT_TRUE(hasText(message, file.string() + " was damaged (it is " + testCase.described)) << message;
        EXPECT_TRUE(hasText(message, "moved to " + copy.string())) << message;

        // Kept aside as it was, and the suite works again.
        EXPECT_TRUE(testCase.keptAsItWas(copy));
        // symlink_status asks about the name itself and not about what a link there leads to.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
        EXPECT_TRUE(defaults->setValue("k", 1).succeeded());
        EXPECT_EQ(suiteForStoredFileTest(testCase.suite, folder.path())->value("k").value, SettingsValue(1));
    }
}

TEST(JSONFileSettingsSuiteStoredFile, ALockFileThatIsNotAFileRefusesAtOnceAndSaysWhatToDo) {
    ulvo::test::TempDir folder;
    auto defaults = suiteForStoredFileTest("com.pelloran.ulvo", folder.path());
    ASSERT_TRUE(defaults->setValue("k", 1).succeeded());
    std::filesystem::remove(defaults->lockPath());
    ASSERT_TRUE(ulvo::test::makeNamedPipe(defaults->lockPath()));

    const auto written = ulvo::test::resultWithoutHanging<SettingsSuiteStatus>(
        [&defaults] { return defaults->setValue("k", 2); }, {defaults->lockPath()});
    ASSERT_TRUE(written.has_value()) << "the write waited for a writer of the lock file";
    ASSERT_FALSE(written->succeeded());
    EXPECT_EQ(written->error->kind, SettingsSuiteErrorKind::unavailable);
    // In Korean, as the settings' other words; the English interface reads them through its rows.
    EXPECT_TRUE(hasText(written->error->message, defaults->lockPath().string() +
                                                     "을(를) 사용할 수 없습니다: 파일이 아니라 이름 있는 파이프입니다"))
        << written->error->message;
    EXPECT_TRUE(hasText(written->error->message, "그것을 지운(rm '" + defaults->lockPath().string() + "')"))
        << written->error->message;

    // Reads need no lock; the suite is as it was.
    EXPECT_EQ(defaults->value("k").value, SettingsValue(1));
    std::string error;
    // The same refusal from the lock class, without the suite around it. Unlike a damaged settings
    // file, the pipe is not moved aside, as the next line checks.
    EXPECT_FALSE(FileLock::acquire(defaults->lockPath(), &error).has_value());
    EXPECT_TRUE(ulvo::test::isNamedPipe(defaults->lockPath()));
}

TEST(JSONFileSettingsSuiteStoredFile, AnUnchangedSuiteIsParsedOnceAndEveryChangeIsSeen) {
    ulvo::test::TempDir folder;
    auto writer = suiteForStoredFileTest("com.pelloran.ulvo", folder.path());
    auto reader = suiteForStoredFileTest("com.pelloran.ulvo", folder.path());
    ASSERT_TRUE(writer->setValue("k", "one").succeeded());

    EXPECT_EQ(reader->value("k").value, SettingsValue("one"));
    EXPECT_EQ(reader->value("k").value, SettingsValue("one"));
    EXPECT_EQ(reader->allValues()->size(), 1u);
    EXPECT_TRUE(reader->synchronize().succeeded());
    // Two reads of one key, one of all values and a synchronize share a single parse.
    EXPECT_EQ(reader->parseCount(), 1u);

    // What an object writes itself it knows without parsing it again.
    ASSERT_TRUE(reader->setValue("mine", 1).succeeded());
    EXPECT_EQ(reader->value("mine").value, SettingsValue(1));
    EXPECT_EQ(reader->parseCount(), 1u);

    // Another object's writes are seen at once, however quickly they follow each other and
    // however alike the files are in size.
    for (int round = 10; round < 60; ++round) {
        ASSERT_TRUE(writer->setValue("k", std::to_string(round)).succeeded());
        ASSERT_EQ(reader->value("k").value, SettingsValue(std::to_string(round)));
    }

    // A change in place of the same size, with only the modification time to tell.
    ASSERT_TRUE(writeFileAtomically(reader->filePath(), storedSuiteDocument("k", "before")));
    EXPECT_EQ(reader->value("k").value, SettingsValue("before"));
    struct stat before {};
    ASSERT_EQ(::stat(reader->filePath().c_str(), &before), 0);
    {
        // Opened without O_TRUNC and written over from offset 0, so the file keeps its inode,
        // where a replacement would bring a new one. "before" and "edited" have six letters each,
        // so the size stays as well.
        const int descriptor = ::open(reader->filePath().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        const std::string changed = storedSuiteDocument("k", "edited");
        ASSERT_EQ(changed.size(), static_cast<size_t>(before.st_size));
        ASSERT_EQ(::pwrite(descriptor, changed.data(), changed.size(), 0), static_cast<ssize_t>(changed.size()));
        timespec times[2] = {before.st_atim, before.st_mtim};
        // One nanosecond later, wrapped to stay in the range futimens takes: 999999999 + 1 becomes
        // 0 with the seconds left alone, which still differs from the old time.
        times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
        ASSERT_EQ(::futimens(descriptor, times), 0);
        ::close(descriptor);
    }
    EXPECT_EQ(reader->value("k").value, SettingsValue("edited"));

    // A suite removed reads as empty.
    std::filesystem::remove(reader->filePath());
    EXPECT_FALSE(reader->value("k").value.has_value());
}

TEST(JSONFileSettingsSuiteStoredFile, ReadersOnSeveralThreadsSeeOnlyWholeWrites) {
    ulvo::test::TempDir folder;
    auto writer = suiteForStoredFileTest("com.pelloran.ulvo", folder.path());
    auto shared = suiteForStoredFileTest("com.pelloran.ulvo", folder.path());
    // Written before the readers start, so they can count a missing value as a wrong read from
    // their first round on.
    ASSERT_TRUE(writer->setValue("k", std::int64_t{0}).succeeded());
    constexpr std::int64_t lastWrite = 40;
    std::atomic<bool> done{false};
    std::atomic<int> wrongReads{0};
    std::vector<std::thread> readers;
    for (int index = 0; index < 4; ++index) {
        readers.emplace_back([&] {
            while (!done) {
                const auto read = shared->value("k");
                const auto* number = read.value ? read.value->getIf<std::int64_t>() : nullptr;
                // The writer stores numbers from 0 to 40, so an error, a missing value, another
                // kind or a number outside that range means that a reader met something no write
                // had left. The null check comes before the number is read through the pointer.
                if (read.error || number == nullptr || *number < 0 || *number > lastWrite) ++wrongReads;
            }
        });
    }
    for (std::int64_t value = 1; value <= lastWrite; ++value) ASSERT_TRUE(writer->setValue("k", value).succeeded());
    // Set after the last write, so the readers overlap with the whole series. The joins that
    // follow make the count final before it is checked.
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrongReads, 0);
    EXPECT_EQ(shared->value("k").value, SettingsValue(lastWrite));
}

TEST(JSONFileSettingsSuiteStoredFile, AFileBeyondTheLargestSuiteIsKeptAsideUnread) {
    // 8388608 bytes: a file of exactly that size is read, one of 8388609 is not.
    constexpr size_t limit = 8 * 1024 * 1024;
    const std::string document = storedSuiteDocument("k", "padded");
    struct Case {
        std::string name;
        size_t size;
        bool read;
    };
    for (const auto& testCase : {Case{"exactly the limit", limit, true}, Case{"one byte more", limit + 1, false}}) {
        SCOPED_TRACE(testCase.name);
        ulvo::test::TempDir folder;
        auto defaults = suiteForStoredFileTest("com.pelloran.ulvo", folder.path());
        // Trailing white space keeps the document valid at any size.
        const std::string bytes = document + std::string(testCase.size - document.size(), ' ');
        ASSERT_TRUE(writeFileAtomically(defaults->filePath(), bytes));

        const auto read = defaults->value("k");
        if (testCase.read) {
            EXPECT_EQ(read.value, SettingsValue("padded"));
            continue;
        }
        ASSERT_TRUE(read.error.has_value());
        EXPECT_EQ(read.error->kind, SettingsSuiteErrorKind::corrupt);
        EXPECT_TRUE(hasText(read.error->message, "larger than any settings file")) << read.error->message;
        // No parse at all: the size alone rules the file out, although its contents are a valid
        // document.
        EXPECT_EQ(defaults->parseCount(), 0u);
        const auto copy = std::filesystem::path(defaults->filePath().string() + ".damaged-20261212T115500Z");
        // Compared byte for byte, since the copy must be the whole file and not one cut off at the
        // limit.
        EXPECT_EQ(readWholeFile(copy), bytes);
    }
}

} // namespace
} // namespace ulvo::platform
