#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Models/DisplayID.h"
#include "Services/DisplayStore/DisplayStoreAdvancedColorOperations.h"

namespace ulvo {

class DisplayStoreColorOperations;
class DisplayStoreColorProfileOperations;
class DisplayStoreCore;
class DisplayStoreDirectoryOperations;
struct DisplaySnapshot;
struct AdvancedColorAdjustment;
struct GeneratedColorProfileFile;

// The other owners GeneratedColorProfiles calls.
struct GeneratedColorProfilesFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreColorOperations& softwareColor;
    DisplayStoreColorProfileOperations& colorProfiles;
};

// The display store's advanced colour (saturation, vibrance, hue, grayscale), which only a colour
// matrix can show: kept per display, turned into a generated profile file on request and made the
// display's default like any other profile change (ColorProfiles verifies it). The generated files
// stay on disk; each is tied to the display it was made for by its name, and only files of a
// connected, uniquely identified, readable display that does not use them are cleaned up in bulk
// (what a file's disposition and owner are: DisplayStoreAdvancedColorOperations.h).
//
// It holds no bookkeeping of its own: the advanced values (saved with the preferences) and the
// list of generated files are published in the store's state, where the views read them. Owned by
// the store, which it outlives never; main thread only.
class GeneratedColorProfiles final : public DisplayStoreAdvancedColorOperations {
public:
    GeneratedColorProfiles(DisplayStoreCore& store, GeneratedColorProfilesFacets facets);
    GeneratedColorProfiles(const GeneratedColorProfiles&) = delete;
    GeneratedColorProfiles& operator=(const GeneratedColorProfiles&) = delete;
    ~GeneratedColorProfiles() override = default;

    // The display's advanced values, neutral when none are saved or the number is unknown.
    AdvancedColorAdjustment advancedColorAdjustment(DisplayID displayID) const override;
    // Changes, clamps and saves the display's advanced values (a neutral result removes them).
    // Nothing reaches the screen until a profile is generated.
    void updateAdvancedColorAdjustment(DisplayID displayID,
                                       const std::function<void(AdvancedColorAdjustment&)>& mutate) override;
    void resetAdvancedColorAdjustment(DisplayID displayID) override;
    // Writes a profile file for the display's advanced values, makes it the display's default and
    // verifies it; the file list is refreshed afterwards whatever happened.
    void applyGeneratedAdvancedColorProfile(DisplayID displayID) override;
    // Publishes the generated files, only when the list changed.
    void refreshGeneratedColorProfileFiles() override;
    // Decided from the recorded profile states only.
    GeneratedColorProfileFileDisposition generatedColorProfileFileDisposition(
        const GeneratedColorProfileFile& file) const override;
    GeneratedColorProfileFileOwner generatedColorProfileFileOwner(const GeneratedColorProfileFile& file) const override;
    // Deletes one generated file after reading every display's profiles again. Refused while a
    // connected display lists it, or while it is the default profile of a display that is not
    // connected now (deleting it would leave that monitor's default pointing at nothing).
    void deleteGeneratedColorProfileFile(const GeneratedColorProfileFile& file) override;
    // Deletes every removable generated file and reports the counts.
    void deleteUnusedGeneratedColorProfileFiles() override;

    // Removes every removable generated file (after reading every display's profiles again) and
    // counts what was deleted, kept and failed; the published list is not refreshed. A settings
    // reset cleans up with it and reports the counts in its own text.
    GeneratedColorProfileCleanupOutcome removeUnusedGeneratedColorProfileFiles() override;

private:
    // The first visible display a generated file was made for.
    const DisplaySnapshot* generatedColorProfileFileDisplay(const GeneratedColorProfileFile& file) const;

    DisplayStoreCore& store_;
    GeneratedColorProfilesFacets facets_;
};

} // namespace ulvo
