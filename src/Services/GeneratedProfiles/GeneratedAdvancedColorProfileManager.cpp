/*
 * Makes, lists and deletes generated colour profile files in one folder. Making runs in a fixed
 * order: clamp the values, refuse neutral ones, create the folder, build the profile from the
 * colour matrix, verify it with the engine and write it atomically; the first step that fails
 * decides the error returned. Listing and removal apply the same two tests to an entry, a
 * generated name and a regular file. The methods change no member, so the folder's contents are
 * what the calls have in common.
 */
#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "Models/AdvancedColor/ColorMatrix3x3.h"
#include "Models/UnicodeText.h"
#include "Platform/ColorProfileEngine.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/UserDirectories.h"
#include "Services/GeneratedProfiles/FileNameOrder.h"
#include "Foundation/FixedPointText.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"
#include "Services/ICC/ICCProfileVerification.h"
#include "Services/ICC/ICCProfileBuilder.h"

namespace ulvo {
namespace {

using Error = GeneratedAdvancedColorProfileError;
namespace Naming = GeneratedColorProfileNaming;

GeneratedProfileMakeError makeError(Error error) {
    return GeneratedProfileMakeError{std::move(error)};
}

GeneratedProfileMakeError fileSystemError(std::string message) {
    return GeneratedProfileMakeError{GeneratedProfileFileSystemError{std::move(message)}};
}

// The name without diacritics and width differences (full-width letters become ASCII ones).
std::string foldedName(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    // NFD splits an accented letter into its base letter and a combining mark, so that the next
    // step can remove the mark alone: "é" becomes "e". NFC then recomposes what is left.
    std::unique_ptr<icu::Transliterator> folding(icu::Transliterator::createInstance(
        "NFD; [:Nonspacing Mark:] Remove; Fullwidth-Halfwidth; NFC", UTRANS_FORWARD, status));
    // Without the transliterator the name goes on unfolded, and the caller turns its accented
    // letters into spaces instead of plain letters.
    if (U_FAILURE(status) || !folding) {
        return name;
    }
    auto text = icu::UnicodeString::fromUTF8(name);
    folding->transliterate(text);
    std::string folded;
    text.toUTF8String(folded);
    return folded;
}

// The display's name as plain ASCII words for the profile description: letters and digits only,
// single spaces between the words; `fallback` when nothing is left.
std::string asciiProfileNameComponent(const std::string& name, const std::string& fallback) {
    // Each scalar gives exactly one character, a space if it is not an ASCII letter or digit; the
    // loop below then collapses the runs. "Café-27 (2)" becomes "Cafe 27  2 " and ends as "Cafe 27
    // 2".
    std::string spaced;
    unicode::forEachScalar(foldedName(name), [&](UChar32 scalar, std::string_view) {
        const bool isASCIILetterOrDigit =
            (scalar >= 'A' && scalar <= 'Z') || (scalar >= 'a' && scalar <= 'z') || (scalar >= '0' && scalar <= '9');
        spaced += isASCIILetterOrDigit ? static_cast<char>(scalar) : ' ';
    });
    std::string joined;
    std::size_t position = 0;
    while (position < spaced.size()) {
        const auto start = spaced.find_first_not_of(' ', position);
        if (start == std::string::npos) {
            break;
        }
        // After the last word find returns npos; the limit turns that into the end of the text,
        // which also ends the loop.
        const auto end = std::min(spaced.find(' ', start), spaced.size());
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += spaced.substr(start, end - start);
        position = end;
    }
    joined = unicode::trimmingWhitespaceAndNewlines(joined);
    return joined.empty() ? fallback : joined;
}

// A share in per cent, whole or to a half: "95", "97.5".
std::string profilePercentText(double fraction) {
    const double percent = fraction * 100;
    // The small margin absorbs binary rounding, so a product that misses 95 by a tiny error still
    // prints without a decimal, while 97.5 is half a unit from a whole number and keeps one.
    return fixedPointText(percent, std::abs(percent - std::round(percent)) < 1e-9 ? 0 : 1);
}

// The profile's description, in English whatever the interface language. A matrix the colour
// engines could not reverse is blended towards the unchanged colour before it is written: the
// description then says at what strength the adjustment is held and how much colour it keeps.
std::string profileName(const AdvancedColorAdjustment& values, const DisplaySnapshot& display, double identityBlend) {
    // A name with no ASCII letter or digit left, such as one wholly in Hangul, is replaced by the
    // id: "Display-7" for display 7.
    const std::string displayName = asciiProfileNameComponent(display.name, "Display-" + std::to_string(display.id));
    std::string name = "Ulvo Advanced Color - " + displayName + " - Saturation " +
                       fixedPointText(values.saturation, 2) + " Vibrance " +
                       fixedPointText(values.vibranceAmount * 100, 0) + " pct Hue " +
                       fixedPointText(values.hueRotationDegrees, 0) + " deg Grayscale " +
                       fixedPointText(values.grayscaleAmount * 100, 0) + " pct";
    // A blend of 0.025 adds "97.5 pct strength, 2.5 pct original color"; a blend of 0 adds
    // nothing.
    if (identityBlend > 0) {
        name += " - " + profilePercentText(1 - identityBlend) + " pct strength, " + profilePercentText(identityBlend) +
                " pct original color";
    }
    return name;
}

std::string describeError(const std::string& action, const std::filesystem::path& path, const std::error_code& error) {
    return action + " " + path.string() + ": " + error.message();
}

Date modificationDate(const struct stat& status) {
    // The sum is held in nanoseconds, and the cast then brings it to whatever resolution Date has.
    const auto sinceEpoch =
        std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    return Date(std::chrono::duration_cast<Date::duration>(sinceEpoch));
}

} // namespace

// A missing folder or clock is replaced here, but a null engine is kept: listing and removal work
// without it, and makeProfile reports a creation failure.
GeneratedAdvancedColorProfileManager::GeneratedAdvancedColorProfileManager(
    std::shared_ptr<const platform::ColorProfileEngine> engine, std::optional<std::filesystem::path> profileDirectory,
    std::shared_ptr<const Clock> clock)
    : engine_(std::move(engine)),
      profileDirectory_(profileDirectory ? std::move(*profileDirectory) : defaultProfileDirectory()),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {}

std::filesystem::path GeneratedAdvancedColorProfileManager::defaultProfileDirectory() {
    const auto base = platform::applicationSupportDirectory().value_or(platform::temporaryDirectory());
    return base / "Ulvo" / "GeneratedAdvancedColorProfiles";
}

GeneratedProfileMakeResult GeneratedAdvancedColorProfileManager::makeProfile(const AdvancedColorAdjustment& adjustment,
                                                                             const DisplaySnapshot& display,
                                                                             Language language) const {
    // Everything below uses the clamped values, so the neutral test, the matrix, the description
    // and the file name all speak of the same adjustment.
    const auto values = adjustment.clamped();
    if (values.isNeutral()) {
        return makeError(Error::of(Error::Case::neutralAdjustment));
    }

    std::error_code directoryError;
    // Missing parent folders are created too, and a folder that already exists is not an error.
    // This comes after the neutral test, so a refused adjustment creates nothing on disk.
    std::filesystem::create_directories(profileDirectory_, directoryError);
    if (directoryError) {
        return fileSystemError(describeError("cannot create the folder", profileDirectory_, directoryError));
    }

    const auto matrix = ColorMatrix3x3::advancedColor(values);
    // The blend is taken from the same matrix that the builder receives next, so the two must not
    // be changed apart.
    const std::string description = profileName(values, display, ICCProfileBuilder::identityBlend(matrix));
    const auto built = ICCProfileBuilder::makeDisplayProfileData(description, matrix, *clock_);
    if (!built) {
        return makeError(Error::of(Error::Case::profileDataCopyFailed));
    }
    if (!engine_) {
        return makeError(Error::of(Error::Case::profileCreationFailed));
    }
    auto verified = verifiedICCProfileData(*built, *engine_);
    if (auto* failure = std::get_if<GeneratedAdvancedColorProfileError>(&verified)) {
        return makeError(std::move(*failure));
    }
    // What goes to disk is the data the verification returned, not the builder's output.
    const auto& bytes = std::get<ICCProfileBytes>(verified);

    const std::string fileName = Naming::fileName(values, display);
    const auto url = profileDirectory_ / fileName;
    std::string writeError;
    if (!platform::writeFileAtomically(url, std::string(bytes.begin(), bytes.end()), &writeError)) {
        return fileSystemError(writeError);
    }

    DisplayColorProfile profile;
    profile.id = "ulvo-generated-" + fileName;
    profile.name = description;
    // Only this text follows the interface language; the name stays the English description given
    // to the builder.
    profile.modeDescription = language == Language::english ? "Ulvo advanced color profile" : "Ulvo 고급 색상 프로파일";
    profile.url = url;
    return profile;
}

std::vector<GeneratedColorProfileFile> GeneratedAdvancedColorProfileManager::listProfiles() const {
    std::vector<GeneratedColorProfileFile> files;
    std::error_code error;
    // A folder that does not exist yet ends up here as an error and gives an empty list, the
    // normal state before the first profile is made.
    std::filesystem::directory_iterator entries(profileDirectory_, error);
    if (error) {
        return files;
    }
    // The increment reports a failure through `error`; the files found up to then are still sorted
    // and returned.
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) {
            break;
        }
        const std::string name = entries->path().filename().string();
        if (!Naming::isGeneratedProfileFileName(name)) {
            continue;
        }
        const auto url = profileDirectory_ / name;
        struct stat status {};
        // The entry itself, not what a link points to: only regular files are generated files.
        if (::lstat(url.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            // A file deleted between the directory read and the lstat is skipped here as well.
            continue;
        }
        files.push_back({name, url, static_cast<std::int64_t>(status.st_size), modificationDate(status)});
    }
    // One order serves the whole sort, so the collator is set up once and not for each comparison.
    const FileNameOrder order;
    std::stable_sort(files.begin(), files.end(),
                     [&](const auto& a, const auto& b) { return order(a.fileName, b.fileName); });
    return files;
}

std::optional<GeneratedAdvancedColorProfileError> GeneratedAdvancedColorProfileManager::removeProfile(
    const std::string& named) const {
    // The name must be tested before it is joined to the folder: joining an absolute path would
    // replace the folder altogether.
    if (!Naming::isGeneratedProfileFileName(named)) {
        return Error::of(Error::Case::unsupportedProfileFileName);
    }
    const auto url = profileDirectory_ / named;
    struct stat status {};
    if (::lstat(url.c_str(), &status) != 0) {
        return Error::of(Error::Case::profileFileNotFound);
    }
    // lstat does not follow links, so a symbolic link with a generated name is refused even when
    // it points to a regular file.
    if (!S_ISREG(status.st_mode)) {
        return Error::of(Error::Case::unsupportedProfileFileName);
    }
    // If another process deletes the file after the lstat, unlink fails and the caller gets the
    // removal error, not the one for a missing file.
    if (::unlink(url.c_str()) != 0) {
        return Error::of(Error::Case::profileFileRemovalFailed);
    }
    return std::nullopt;
}

} // namespace ulvo
