/*
 * Keeps a list of generated profile entries and applies making, listing and removing to it,
 * without touching the disk. Making a profile adds an entry under a name derived from the
 * adjustment and the display, listing returns a copy of the entries, and removing takes one out by
 * name. The interface's methods are const, so the list and the call records are mutable. Tests
 * steer the outcome through the error fields and read the records afterwards.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManaging.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"

namespace ulvo::test {

// Generated profile files in memory, in a folder that exists only here. Making a profile refuses
// a neutral adjustment as the real manager does, otherwise adds the file (named by the real
// naming rule) unless `makeError` is set; removals of names in `failingRemovals` fail.
class FakeGeneratedAdvancedColorProfileManager final : public GeneratedAdvancedColorProfileManaging {
public:
    struct Made {
        AdvancedColorAdjustment adjustment;
        DisplayID displayID = 0;
        Language language = Language::korean;
        bool operator==(const Made&) const = default;
    };

    std::filesystem::path folder = "/generated-profiles";
    mutable std::vector<GeneratedColorProfileFile> files;
    std::optional<GeneratedProfileMakeError> makeError;
    std::map<std::string, GeneratedAdvancedColorProfileError> failingRemovals;
    // Every request, including those refused; `removed` below differs in holding successful
    // removals only.
    mutable std::vector<Made> made;
    mutable std::vector<std::string> removed;
    mutable int listings = 0;

    // A listed file for `fileName` in the folder.
    GeneratedColorProfileFile addFile(const std::string& fileName) const {
        // The path is built from `folder` as it is now, so a later change of `folder` leaves
        // earlier entries where they were. No check for an existing name is made here;
        // makeProfile() does that before it calls.
        GeneratedColorProfileFile file{fileName, folder / fileName, 1024, std::nullopt};
        files.push_back(file);
        return file;
    }

    GeneratedProfileMakeResult makeProfile(const AdvancedColorAdjustment& adjustment, const DisplaySnapshot& display,
                                           Language language) const override {
        made.push_back({adjustment, display.id, language});
        // Tested before `makeError`, so a neutral adjustment gets its own error even when another
        // one is scripted.
        if (adjustment.isNeutral()) {
            return GeneratedProfileMakeError{
                GeneratedAdvancedColorProfileError::of(GeneratedAdvancedColorProfileError::Case::neutralAdjustment)};
        }
        if (makeError) return *makeError;
        const auto name = GeneratedColorProfileNaming::fileName(adjustment, display);
        // Asking again for a profile with the same name keeps the one entry and still succeeds
        // with the same id and path.
        if (std::none_of(files.begin(), files.end(), [&](const auto& file) { return file.fileName == name; })) {
            addFile(name);
        }
        DisplayColorProfile profile;
        profile.id = "ulvo-generated-" + name;
        profile.name = "Ulvo advanced " + name;
        profile.url = folder / name;
        return profile;
    }

    std::vector<GeneratedColorProfileFile> listProfiles() const override {
        ++listings;
        return files;
    }

    std::optional<GeneratedAdvancedColorProfileError> removeProfile(const std::string& named) const override {
        // Comes before the search, so a scripted failure is returned even for a name not in the
        // list, and a listed file stays there.
        if (const auto failure = failingRemovals.find(named); failure != failingRemovals.end()) return failure->second;
        const auto found =
            std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.fileName == named; });
        if (found == files.end()) {
            return GeneratedAdvancedColorProfileError::of(
                GeneratedAdvancedColorProfileError::Case::profileFileNotFound);
        }
        // Erases the first match only; a name added twice through addFile() stays listed once
        // more.
        files.erase(found);
        removed.push_back(named);
        return std::nullopt;
    }
};

} // namespace ulvo::test
