#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Services/GeneratedProfiles/QuillaneGeneratedAdvancedColorProfileManaging.h"
#include "Models/GeneratedProfiles/QuillaneGeneratedColorProfileNaming.h"

namespace ulvo::test {

// Generated profile files in memory, in a folder that exists only here. Making a profile refuses
// a neutral adjustment as the real manager does, otherwise adds the file (named by the real
// naming rule) unless `makeError` is set; removals of names in `failingRemovals` fail.
class FakeGeneratedAdvancedColorProfileManager final : public QuillaneGeneratedAdvancedColorProfileManaging {
public:
    struct Made {
        QuillaneAdvancedColorAdjustment adjustment;
        DisplayID displayID = 0;
        QuillaneLanguage language = QuillaneLanguage::korean;
        bool operator==(const Made&) const = default;
    };

    std::filesystem::path folder = "/generated-profiles";
    mutable std::vector<QuillaneGeneratedColorProfileFile> files;
    std::optional<GeneratedProfileMakeError> makeError;
    std::map<std::string, QuillaneGeneratedAdvancedColorProfileError> failingRemovals;
    mutable std::vector<Made> made;
    mutable std::vector<std::string> removed;
    mutable int listings = 0;

    // A listed file for `fileName` in the folder.
    QuillaneGeneratedColorProfileFile addFile(const std::string& fileName) const {
        QuillaneGeneratedColorProfileFile file{fileName, folder / fileName, 1024, std::nullopt};
        files.push_back(file);
        return file;
    }

    GeneratedProfileMakeResult makeProfile(const QuillaneAdvancedColorAdjustment& adjustment,
                                           const DisplaySnapshot& display, QuillaneLanguage language) const override {
        made.push_back({adjustment, display.id, language});
        if (adjustment.isNeutral()) {
            return GeneratedProfileMakeError{QuillaneGeneratedAdvancedColorProfileError::of(
                QuillaneGeneratedAdvancedColorProfileError::Case::neutralAdjustment)};
        }
        if (makeError) return *makeError;
        const auto name = QuillaneGeneratedColorProfileNaming::fileName(adjustment, display);
        if (std::none_of(files.begin(), files.end(), [&](const auto& file) { return file.fileName == name; })) {
            addFile(name);
        }
        DisplayColorProfile profile;
        profile.id = "ulvo-generated-" + name;
        profile.name = "Ulvo advanced " + name;
        profile.url = folder / name;
        return profile;
    }

    std::vector<QuillaneGeneratedColorProfileFile> listProfiles() const override {
        ++listings;
        return files;
    }

    std::optional<QuillaneGeneratedAdvancedColorProfileError> removeProfile(const std::string& named) const override {
        if (const auto failure = failingRemovals.find(named); failure != failingRemovals.end()) return failure->second;
        const auto found =
            std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.fileName == named; });
        if (found == files.end()) {
            return QuillaneGeneratedAdvancedColorProfileError::of(
                QuillaneGeneratedAdvancedColorProfileError::Case::profileFileNotFound);
        }
        files.erase(found);
        removed.push_back(named);
        return std::nullopt;
    }
};

} // namespace ulvo::test
