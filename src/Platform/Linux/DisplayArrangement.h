#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/DisplayTypes.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/NoticeRegistry.h"

namespace ulvo::platform {

// Mode flags in the driver's terms, as every Linux display backend reports them: valid and safe
// always, default for the output's preferred modes, interlaced for interlaced ones.
inline constexpr std::uint32_t displayModeValidFlag = 0x00000001;
inline constexpr std::uint32_t displayModeSafeFlag = 0x00000002;
inline constexpr std::uint32_t displayModeDefaultFlag = 0x00000004;
inline constexpr std::uint32_t displayModeInterlacedFlag = 0x00000040;

// What a reconfiguration notice compares: per active display, its bounds, mode, whether it is
// main and which monitor it is. A window system's backend reads it from its own state (RandR, a
// compositor's heads).
struct DisplayArrangement {
    std::uint32_t output = 0;
    PlatformRect bounds;
    std::uint32_t mode = 0;
    bool isMain = false;
    // What the monitor plugged in there says about itself (from its EDID, or the make, model and
    // serial number the compositor gives), as text only compared; empty when it says nothing.
    std::string monitor;
    bool operator==(const DisplayArrangement&) const = default;
};

// The notices of a change from `before` to `after`: for each display that was
// added, removed, moved, switched mode or became (or stopped being) main,
// its flags; empty when nothing a caller sees changed. Another monitor under
// a display's number (plugged into its port while it was shown, or its EDID
// changed) is reported as that display removed and added at once.
std::vector<std::pair<DisplayID, DisplayChangeFlags>> arrangementChanges(const std::vector<DisplayArrangement>& before,
                                                                         const std::vector<DisplayArrangement>& after);

// The reconfiguration notices of a backend that can read its displays' arrangement: who is
// registered, what they last saw, and on each look the changes since, delivered as a
// beginConfiguration notice per changed display followed by its flags. Thread-safe.
class ArrangementNotices {
public:
    // Reads the arrangement now; nothing when the displays cannot be read.
    using Look = std::function<std::optional<std::vector<DisplayArrangement>>()>;

    ReconfigurationRegistration add(ReconfigurationCallback callback,
                                    std::optional<std::vector<DisplayArrangement>> current);
    std::int32_t remove(ReconfigurationCallbackToken token);
    // Looks (under the delivery hold, so that the notices of two looks never interleave) and
    // delivers what changed since the last look.
    void deliverChanges(const Look& look);
    // The arrangement later looks compare with, when none was seen yet.
    void startFrom(std::optional<std::vector<DisplayArrangement>> current);

private:
    NoticeRegistry<ReconfigurationCallback, std::vector<DisplayArrangement>> registry_;
};

} // namespace ulvo::platform
