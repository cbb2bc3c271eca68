/*
 * Checks how colour profiles are generated, listed and removed, using real files in a temporary
 * folder. Making a profile clamps the adjustment, derives the file name and description from it
 * and the display, has the engine check the result and only then writes it. The tests follow that
 * path and its refusals, and look at the folder afterwards to show that nothing else was left
 * behind. Listing and removal accept only regular files with the generated name pattern, and the
 * last test covers the choice of default folder.
 */
#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManager.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Linux/LcmsColorProfileEngine.h"
#include "Platform/Shared/IccProfileDescription.h"
#include "Foundation/ManualClock.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"
#include "Services/ICC/ICCProfileVerification.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

namespace fs = std::filesystem;
using Adjustment = AdvancedColorAdjustment;
using Error = GeneratedAdvancedColorProfileError;
using Manager = GeneratedAdvancedColorProfileManager;

// The vendor, model and serial numbers reappear in the file name, and id 3 in the description of a
// display whose name has no usable letters. Changing them changes the expected texts below.
DisplaySnapshot officeMonitor(std::string name = "Office Monitor 27") {
    DisplaySnapshot display;
    display.id = 3;
    display.name = std::move(name);
    display.vendorNumber = 610;
    display.modelNumber = 417;
    display.serialNumber = 88;
    return display;
}

// Opens in binary mode so the size and bytes match the file exactly. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void touch(const fs::path& path, const std::string& contents = "x") {
    // The temporary stream closes at the end of this statement, so the contents can be read by the
    // next one. The parent folder must already exist, as a stream creates no folders.
    std::ofstream(path, std::ios::binary) << contents;
}

// Sorted because directory iteration has no defined order. Hidden and temporary files are
// included, which lets callers prove that none remain. A folder that does not exist makes the
// iterator throw.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GeneratedProfileManagerTest : public ::testing::Test {
protected:
    DisplayColorProfile make(const Adjustment& adjustment, const DisplaySnapshot& display = officeMonitor(),
                             Language language = Language::korean) {
        auto result = manager.makeProfile(adjustment, display, language);
        if (auto* error = std::get_if<GeneratedProfileMakeError>(&result)) {
            // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot
            // stand in a function that returns one. The caller goes on with an empty profile.
            ADD_FAILURE() << error->errorDescription();
            return {};
        }
        return std::get<DisplayColorProfile>(result);
    }

    test::TempDir temp;
    // Two levels that do not exist yet, so the manager has to create both, and a test can tell
    // whether it touched the disk at all.
    fs::path folder = temp / "Ulvo" / "GeneratedAdvancedColorProfiles";
    // Time stands still unless a test advances it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<const platform::ColorProfileEngine> engine = std::make_shared<platform::LcmsColorProfileEngine>();
    Manager manager{engine, folder, clock};
};

TEST_F(GeneratedProfileManagerTest, WritesAVerifiedProfileNamedAfterTheDisplayAndValues) {
    const auto profile = make(Adjustment{1.2, 0.3, -20, 0});
    // The values are written as whole numbers: saturation 1.2 becomes s120, vibrance 0.3 becomes
    // v30, and the hue keeps its sign as h-20.
    const std::string fileName = "ulvo-advanced-vendor-610-model-417-serial-88-external-s120-v30-h-20-g0.icc";
    const std::string description =
        "Ulvo Advanced Color - Office Monitor 27 - Saturation 1.20 Vibrance 30 pct Hue -20 deg Grayscale 0 pct";

    // Comparing the whole struct also catches fields that should have kept their defaults.
    DisplayColorProfile expected;
    expected.id = "ulvo-generated-" + fileName;
    expected.name = description;
    expected.modeDescription = "Ulvo 고급 색상 프로파일";
    expected.url = folder / fileName;
    EXPECT_EQ(profile, expected);

    const std::string bytes = readFile(folder / fileName);
    // The description and 25 more bytes are padded to a multiple of four. Here 101 characters give
    // 126, padded to 128, so the file has 484 bytes.
    EXPECT_EQ(bytes.size(), 356U + (25 + description.size() + 3) / 4 * 4);
    // The next two checks work from the bytes on disk, so they cover what was written and not only
    // what was returned.
    EXPECT_EQ(platform::iccProfileDescription(bytes), description);
    EXPECT_TRUE(std::holds_alternative<ICCProfileBytes>(
        verifiedICCProfileData(ICCProfileBytes(bytes.begin(), bytes.end()), *engine)));
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{fileName}) << "no temporary file is left";

    // The language changes the label shown to the user. The file name does not depend on it, so
    // this call writes over the first file.
    EXPECT_EQ(make(Adjustment{1.2, 0.3, -20, 0}, officeMonitor(), Language::english).modeDescription,
              "Ulvo advanced color profile");
}

TEST_F(GeneratedProfileManagerTest, DescriptionsUseClampedValuesAndAnASCIIName) {
    struct Case {
        const char* name;
        std::string displayName;
        Adjustment adjustment;
        std::string description;
    };
    // Saturation 5 is held at 2.00. Accents and full-width forms are reduced to plain ASCII,
    // punctuation and runs of spaces become single spaces, and a name with nothing left falls back
    // to the display id.
    const Case cases[] = {
        {"clamped saturation",
         "Office Monitor 27",
         {5, 0, 0, 0},
         "Ulvo Advanced Color - Office Monitor 27 - Saturation 2.00 Vibrance 0 pct Hue 0 deg Grayscale 0 pct"},
        {"diacritics and runs of spaces",
         "  Écran   Principal ",
         {1, 0, 0, 0.65},
         "Ulvo Advanced Color - Ecran Principal - Saturation 1.00 Vibrance 0 pct Hue 0 deg Grayscale 65 pct"},
        {"full-width letters",
         "ＤＥＬＬ　Ｕ２７２３",
         {1, 0.5, 90, 0},
         "Ulvo Advanced Color - DELL U2723 - Saturation 1.00 Vibrance 50 pct Hue 90 deg Grayscale 0 pct"},
        {"punctuation splits words",
         "LG_Ultra-Fine (5K)",
         {0.5, 0, 0, 0},
         "Ulvo Advanced Color - LG Ultra Fine 5K - Saturation 0.50 Vibrance 0 pct Hue 0 deg Grayscale 0 pct"},
        {"nothing ASCII left",
         "모니터",
         {1, 0, -180, 0},
         "Ulvo Advanced Color - Display-3 - Saturation 1.00 Vibrance 0 pct Hue -180 deg Grayscale 0 pct"},
        // No profile can map every colour to grey and still be reversed: the profile keeps a little
        // of the original colour, and its description says how much.
        {"full grayscale, held at the strength a profile allows",
         "Office Monitor 27",
         {1, 0, 0, 1},
         "Ulvo Advanced Color - Office Monitor 27 - Saturation 1.00 Vibrance 0 pct Hue 0 deg Grayscale 100 pct - 95 "
         "pct strength, 5 pct original color"},
    };
    for (const auto& testCase : cases) {
        const auto profile = make(testCase.adjustment, officeMonitor(testCase.displayName));
        EXPECT_EQ(profile.name, testCase.description) << testCase.name;
        // Stops before the next line reads through an empty optional.
        ASSERT_TRUE(profile.url.has_value()) << testCase.name;
        EXPECT_EQ(platform::iccProfileFileDescription(*profile.url), testCase.description) << testCase.name;
    }
    const auto saturated = make(Adjustment{5, 0, 0, 0});
    // The file name uses the clamped value too: 5 gives s200, not s500.
    EXPECT_NE(saturated.url->filename().string().find("-s200-"), std::string::npos);
}

TEST_F(GeneratedProfileManagerTest, NeutralAdjustmentsMakeNothingAndTouchNoDisk) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A saturation of 1 with zeros elsewhere changes nothing, and 1.0000001 is close enough to
    // count as that. Infinity is not held at the upper limit as 5 is; like NaN, it counts as no
    // change.
    const Adjustment cases[] = {
        {1, 0, 0, 0},         {1.0000001, 0, 0, 0},
        {1, -2, 0, -1}, // neutral once clamped
        {nan, nan, nan, nan}, {std::numeric_limits<double>::infinity(), 0, 0, 0},
    };
    for (const auto& adjustment : cases) {
        const auto result = manager.makeProfile(adjustment, officeMonitor(), Language::korean);
        ASSERT_TRUE(std::holds_alternative<GeneratedProfileMakeError>(result)) << adjustment.saturation;
        EXPECT_EQ(std::get<GeneratedProfileMakeError>(result),
                  GeneratedProfileMakeError{Error::of(Error::Case::neutralAdjustment)});
        // Checked inside the loop, so the adjustment that created a folder can be told from the
        // others.
        EXPECT_FALSE(fs::exists(temp / "Ulvo")) << "no folder is created";
    }
}

TEST_F(GeneratedProfileManagerTest, FolderAndWriteFailuresLeaveNoProfileFile) {
    // The folder cannot be made where a file stands.
    fs::create_directories(temp / "Ulvo");
    // Puts a regular file at the path where the manager needs its folder.
    touch(folder);
    auto blocked = manager.makeProfile(Adjustment{1.2, 0, 0, 0}, officeMonitor(), Language::korean);
    ASSERT_TRUE(std::holds_alternative<GeneratedProfileMakeError>(blocked));
    EXPECT_TRUE(
        std::holds_alternative<GeneratedProfileFileSystemError>(std::get<GeneratedProfileMakeError>(blocked).value));
    // The message has to name the path, so the user can find what is in the way.
    EXPECT_NE(std::get<GeneratedProfileMakeError>(blocked).errorDescription().find(folder.string()), std::string::npos);

    // The file cannot replace a folder of the same name.
    fs::remove(folder);
    // Asks the naming code for the name, so the folder made next stands exactly where the profile
    // would go.
    const auto name = GeneratedColorProfileNaming::fileName(Adjustment{1.2, 0, 0, 0}, officeMonitor());
    fs::create_directories(folder / name);
    auto refused = manager.makeProfile(Adjustment{1.2, 0, 0, 0}, officeMonitor(), Language::korean);
    ASSERT_TRUE(std::holds_alternative<GeneratedProfileMakeError>(refused));
    EXPECT_TRUE(
        std::holds_alternative<GeneratedProfileFileSystemError>(std::get<GeneratedProfileMakeError>(refused).value));
    // This listing would also show a temporary file left by the failed replacement.
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{name}) << "only the folder that was there";
    EXPECT_TRUE(fs::is_directory(folder / name));
}

// An engine that opens every profile and converts through none, with its own words for why.
class RefusingEngine final : public platform::ColorProfileEngine {
public:
    std::unique_ptr<platform::OpenedColorProfile> open(std::span<const std::uint8_t>) const override {
        // Lets the test see that the manager really asked this engine.
        ++opened;
        // The nested class is defined further down, which works because member function bodies are
        // compiled as if they stood after the whole class.
        return std::make_unique<Refused>();
    }
    // Mutable because open is const.
    mutable int opened = 0;

private:
    class Refused final : public platform::OpenedColorProfile {
    public:
        // Answers yes so that the refusal comes from the conversions and not from a tag that
        // cannot be read.
        bool readsTag(std::string_view) override { return true; }
        Conversion convertsToStandardRGB() override { return Conversion::refused; }
        Conversion convertsFromStandardRGB() override { return Conversion::refused; }
        std::string lastComplaint() const override { return "refused by the test engine"; }
    };
};

// Each profile is checked by the engine the manager was given (the platform's for the world that
// runs), not by one of its own choosing; one that engine refuses, or that no engine checks, is never
// written.
TEST_F(GeneratedProfileManagerTest, AProfileIsCheckedByTheEngineItIsGivenBeforeItIsWritten) {
    // Kept as the concrete type, so the counter can be read after the manager has used the engine
    // through its base class.
    const auto refusing = std::make_shared<RefusingEngine>();
    const Manager checked{refusing, folder, clock};
    const auto refused = checked.makeProfile(Adjustment{1.2, 0, 0, 0}, officeMonitor(), Language::korean);
    ASSERT_TRUE(std::holds_alternative<GeneratedProfileMakeError>(refused));
    const auto words = std::get<GeneratedProfileMakeError>(refused).errorDescription();
    // The engine's own words must survive into the error, or the user would learn only that
    // something failed.
    EXPECT_NE(words.find("refused by the test engine"), std::string::npos) << words;
    EXPECT_EQ(refusing->opened, 1);

    // Without an engine nothing can vouch for the profile, so making it fails instead of skipping
    // the check.
    const Manager unchecked{nullptr, folder, clock};
    const auto notMade = unchecked.makeProfile(Adjustment{1.2, 0, 0, 0}, officeMonitor(), Language::korean);
    ASSERT_TRUE(std::holds_alternative<GeneratedProfileMakeError>(notMade));
    EXPECT_EQ(std::get<GeneratedProfileMakeError>(notMade),
              GeneratedProfileMakeError{Error::of(Error::Case::profileCreationFailed)});

    // The existence test comes first because listing a folder that does not exist would throw.
    // Either state is accepted, as long as there is no file.
    EXPECT_TRUE(!fs::exists(folder) || entriesOf(folder).empty()) << "no profile file is written";
}

TEST_F(GeneratedProfileManagerTest, MakingTheSameProfileAgainReplacesTheFile) {
    const auto first = make(Adjustment{1, 0, 45, 0});
    // Read before the second call, which writes to the same path.
    const std::string before = readFile(*first.url);
    // Without this step both profiles would carry the same creation time, and the comparison at
    // the end could not tell them apart.
    clock->advance(86400);
    // The hue goes into the name in whole degrees, so 45.2 gives the same name as 45.
    const auto second = make(Adjustment{1, 0, 45.2, 0}); // the same name
    EXPECT_EQ(first.url, second.url);
    EXPECT_EQ(entriesOf(folder).size(), 1U);
    const std::string after = readFile(*second.url);
    // Bytes 24 to 35 of an ICC header hold the creation date and time.
    EXPECT_NE(before.substr(24, 12), after.substr(24, 12)) << "the newer profile replaced the older";
}

TEST_F(GeneratedProfileManagerTest, ListsGeneratedRegularFilesInNumericOrder) {
    EXPECT_TRUE(manager.listProfiles().empty()) << "a folder that does not exist yet lists nothing";

    fs::create_directories(folder);
    // The sizes 2000 and 3 differ so that the byte counts checked below cannot be swapped
    // unnoticed.
    touch(folder / "ulvo-advanced-b10.icc", std::string(2000, 'x'));
    touch(folder / "ulvo-advanced-b9.icc", "abc");
    touch(folder / "ulvo-advanced-B1.icc");
    touch(folder / "ulvo-advanced-a-s120-v30-h-20-g0.icc");
    // From here on each entry must be left out, for one reason each: a folder, a name without the
    // prefix, an extension in capitals, a temporary file, and a link.
    fs::create_directory(folder / "ulvo-advanced-c.icc");
    touch(folder / "other.icc");
    touch(folder / "ulvo-advanced-d.ICC");
    touch(folder / ".ulvo-advanced-e.icc.tmp");
    touch(temp / "outside.icc");
    // The link's target is a regular file, so a check that followed links would list it.
    fs::create_symlink(temp / "outside.icc", folder / "ulvo-advanced-link.icc");

    const auto files = manager.listProfiles();
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.fileName);
    // Letter case does not count in the order, so B1 stands among the lower-case names, and digits
    // compare as numbers, so b9 comes before b10.
    EXPECT_EQ(names, (std::vector<std::string>{"ulvo-advanced-a-s120-v30-h-20-g0.icc", "ulvo-advanced-B1.icc",
                                               "ulvo-advanced-b9.icc", "ulvo-advanced-b10.icc"}));

    const auto& b9 = files[2];
    EXPECT_EQ(b9.url, folder / "ulvo-advanced-b9.icc");
    EXPECT_EQ(b9.byteCount, 3);
    ASSERT_TRUE(b9.modifiedAt.has_value());
    const auto written = fs::last_write_time(folder / "ulvo-advanced-b9.icc");
    const auto expected = std::chrono::file_clock::to_sys(written);
    // Compared in milliseconds, so that finer digits lost between the two clocks do not matter.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(b9.modifiedAt->time_since_epoch()),
              std::chrono::duration_cast<std::chrono::milliseconds>(expected.time_since_epoch()));
    EXPECT_EQ(files[3].byteCount, 2000);
}

TEST_F(GeneratedProfileManagerTest, RemovesOnlyGeneratedRegularFiles) {
    fs::create_directories(folder);
    touch(folder / "ulvo-advanced-x.icc");
    fs::create_directory(folder / "ulvo-advanced-c.icc");
    touch(folder / "other.icc");
    touch(temp / "outside.icc");
    fs::create_symlink(temp / "outside.icc", folder / "ulvo-advanced-link.icc");

    struct Case {
        std::string name;
        std::optional<Error> expected;
    };
    // The order matters, since the cases share one folder: the first removal of x succeeds and the
    // second finds nothing. The third name has the right prefix and ending but contains
    // separators, so checking only the ends would accept it. A folder or link with a fitting name
    // is refused as unsupported, not reported as not found.
    const Case cases[] = {
        {"other.icc", Error::of(Error::Case::unsupportedProfileFileName)},
        {"../outside.icc", Error::of(Error::Case::unsupportedProfileFileName)},
        {"ulvo-advanced-../../outside.icc", Error::of(Error::Case::unsupportedProfileFileName)},
        {"ulvo-advanced-missing.icc", Error::of(Error::Case::profileFileNotFound)},
        {"ulvo-advanced-c.icc", Error::of(Error::Case::unsupportedProfileFileName)},
        {"ulvo-advanced-link.icc", Error::of(Error::Case::unsupportedProfileFileName)},
        {"ulvo-advanced-x.icc", std::nullopt},
        {"ulvo-advanced-x.icc", Error::of(Error::Case::profileFileNotFound)}, // already gone
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(manager.removeProfile(testCase.name), testCase.expected) << testCase.name;
    }
    // The refused entries are all still there, and only x is gone.
    EXPECT_EQ(entriesOf(folder),
              (std::vector<std::string>{"other.icc", "ulvo-advanced-c.icc", "ulvo-advanced-link.icc"}));
    // The file behind the link must survive as well as the link itself.
    EXPECT_TRUE(fs::exists(temp / "outside.icc"));
}

TEST(GeneratedProfileDirectoryTest, UsesTheDataFolderOrElseTheTemporaryFolder) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // The environment belongs to the whole process, so later tests would see these changes unless
    // they are undone. An empty optional records that a variable was not set at all, which differs
    // from being set to nothing.
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "HOME", "TMPDIR"}) {
        const char* value = std::getenv(name);
        // Copied into a string because the pointer from getenv may become invalid once setenv
        // runs.
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(Manager::defaultProfileDirectory(), fs::path("/data/home/Ulvo/GeneratedAdvancedColorProfiles"));
    // A manager given no folder takes the default one. The null engine does no harm here, as no
    // profile is made.
    EXPECT_EQ(Manager(nullptr).profileDirectory(), fs::path("/data/home/Ulvo/GeneratedAdvancedColorProfiles"));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "relative", 1);
    ::setenv("TMPDIR", "/scratch", 1);
    // A relative HOME is not used as a base, so the temporary folder takes its place.
    EXPECT_EQ(Manager::defaultProfileDirectory(), fs::path("/scratch/Ulvo/GeneratedAdvancedColorProfiles"));

    // Reached even when a check above fails, because EXPECT does not leave the test.
    for (const auto& [name, value] : saved) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
}

} // namespace
} // namespace ulvo
