#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Models/DisplayID.h"

namespace ulvo {

struct AdvancedColorAdjustment;
struct GeneratedColorProfileFile;

// What a bulk clean-up of generated profile files did.
struct GeneratedColorProfileCleanupOutcome {
    std::int64_t deletedCount = 0;
    std::int64_t keptCount = 0;
    std::int64_t failedCount = 0;
    bool operator==(const GeneratedColorProfileCleanupOutcome&) const = default;
};

// Advanced colour values (saturation, vibrance, hue, grayscale), which reach a screen only as a
// generated profile, and the generated profile files kept on disk. The display store's
// GeneratedColorProfiles implements it. Main thread only.
class DisplayStoreAdvancedColorOperations {
public:
    // What the bulk clean-up may do with a generated file: a recorded profile of some display
    // (`inUse`), made for a connected, uniquely identified display whose profiles were read and do
    // not include it (`removable`), or anything else (`undetermined`, kept).
    enum class GeneratedColorProfileFileDisposition {
        inUse,
        removable,
        undetermined,
    };
    // The display a generated file was made for, by the identity in its name.
    struct GeneratedColorProfileFileOwner {
        enum class Kind {
            // A connected display; `displayLabel` is its label.
            connected,
            notConnected,
            // The identity is shared by several connected displays.
            unidentifiable,
        };
        Kind kind = Kind::notConnected;
        std::string displayLabel;

        static GeneratedColorProfileFileOwner connected(std::string label) {
            return {Kind::connected, std::move(label)};
        }
        static GeneratedColorProfileFileOwner notConnected() { return {Kind::notConnected, {}}; }
        static GeneratedColorProfileFileOwner unidentifiable() { return {Kind::unidentifiable, {}}; }
        bool operator==(const GeneratedColorProfileFileOwner&) const = default;
    };

    virtual ~DisplayStoreAdvancedColorOperations() = default;

    // The display's advanced values, neutral when none are saved or the number is unknown.
    virtual AdvancedColorAdjustment advancedColorAdjustment(DisplayID displayID) const = 0;
    // Changes, clamps and saves the display's advanced values (a neutral result removes them).
    // Nothing reaches the screen until a profile is generated.
    virtual void updateAdvancedColorAdjustment(DisplayID displayID,
                                               const std::function<void(AdvancedColorAdjustment&)>& mutate) = 0;
    virtual void resetAdvancedColorAdjustment(DisplayID displayID) = 0;
    // Writes a profile file for the display's advanced values, makes it the display's default and
    // verifies it; the file list is refreshed afterwards whatever happened.
    virtual void applyGeneratedAdvancedColorProfile(DisplayID displayID) = 0;

    // Publishes the generated files, only when the list changed.
    virtual void refreshGeneratedColorProfileFiles() = 0;
    // Decided from the recorded profile states only.
    virtual GeneratedColorProfileFileDisposition generatedColorProfileFileDisposition(
        const GeneratedColorProfileFile& file) const = 0;
    virtual GeneratedColorProfileFileOwner generatedColorProfileFileOwner(
        const GeneratedColorProfileFile& file) const = 0;
    // Deletes one generated file after reading every display's profiles again. Refused while a
    // connected display lists it, or while it is the default profile of a display that is not
    // connected now (deleting it would leave that monitor's default pointing at nothing).
    virtual void deleteGeneratedColorProfileFile(const GeneratedColorProfileFile& file) = 0;
    // Deletes every removable generated file and reports the counts.
    virtual void deleteUnusedGeneratedColorProfileFiles() = 0;

    // ---- What the store's other owners call ----
    // Removes every removable generated file (after reading every display's profiles again) and
    // counts what was deleted, kept and failed; the published list is not refreshed. A settings
    // reset cleans up with it and reports the counts in its own text.
    virtual GeneratedColorProfileCleanupOutcome removeUnusedGeneratedColorProfileFiles() = 0;
    // The status text of a clean-up's counts.
    static std::string generatedColorProfileCleanupMessage(const GeneratedColorProfileCleanupOutcome& outcome);
};

} // namespace ulvo
