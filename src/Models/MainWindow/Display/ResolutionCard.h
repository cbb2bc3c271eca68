#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayModeSnapshot.h"
#include "Models/Language.h"

namespace ulvo {

// What the Display page's resolution card shows for one display: the current resolution and
// rate, the resolutions offered as chips (at most six, the current one always among them) and the
// rest for an overflow menu, the mode a picked resolution would switch to and a note on how much
// would change. A pure value computed afresh on every drawing; the pick itself lives in the view.
//
// A resolution label is the size in points, "1920 × 1080" (spaces around U+00D7): a different
// text from DisplayModeSnapshot::label, and never compared with it.
struct ResolutionCard {
    // The current mode's resolution label, or "정보 없음" / "Unknown".
    std::string currentValue;
    // The current mode's rate rounded half away from zero followed by "Hz" ("60Hz"), or "—".
    std::string refreshRate;
    std::vector<std::string> optionLabels;
    std::vector<std::string> overflowOptionLabels;
    std::string changeNote;
    // "미리보기" / "Preview".
    std::string previewActionTitle;
    // The mode the pick resolves to; none without a pick, for the current resolution, or for a
    // label no mode has.
    std::optional<DisplayModeSnapshot> pendingMode;

    bool operator==(const ResolutionCard&) const = default;

    // The most chips a card offers.
    static constexpr std::size_t maximumOptionCount = 6;

    // The card for a display's current mode and modes (in the display's order), the user's pick
    // and the interface language. Texts are chosen by the language itself.
    static ResolutionCard make(const std::optional<DisplayModeSnapshot>& currentMode,
                               const std::vector<DisplayModeSnapshot>& modes,
                               const std::optional<std::string>& selectedResolutionLabel, Language language);

    // The mode a pick switches to: among the modes with the picked label, one at the current
    // rounded rate (preferring the current scale), else the fastest of those at the current scale
    // (or of all when none shares it); without a current mode the fastest. First in list order
    // among equals.
    static std::optional<DisplayModeSnapshot> resolvePendingMode(
        const std::optional<DisplayModeSnapshot>& currentMode, const std::vector<DisplayModeSnapshot>& modes,
        const std::optional<std::string>& selectedResolutionLabel, const std::string& currentLabel);

    // Every distinct resolution label, largest area first; equal areas keep their first order.
    static std::vector<std::string> allResolutionLabels(const std::vector<DisplayModeSnapshot>& modes);

    // The first six labels; a label to keep that is among `labels` but not among the six replaces
    // the sixth.
    static std::vector<std::string> visibleResolutionLabels(const std::vector<std::string>& labels,
                                                            const std::optional<std::string>& keeping);

    static bool isSameRefreshRate(const DisplayModeSnapshot& a, const DisplayModeSnapshot& b);
    // Pixel-to-point ratios equal per axis, compared by exact cross-multiplication; with a size of
    // 0 anywhere, equal pixel sizes.
    static bool isSameScale(const DisplayModeSnapshot& a, const DisplayModeSnapshot& b);
    // How many of resolution, rate and scale the switch changes (1 without a current mode, 0
    // without a pending one).
    static int changedItemCount(const std::optional<DisplayModeSnapshot>& currentMode,
                                const std::optional<DisplayModeSnapshot>& pendingMode);
    static std::string makeChangeNote(const std::optional<DisplayModeSnapshot>& currentMode,
                                      const std::optional<DisplayModeSnapshot>& pendingMode, Language language);

    // A mode's resolution label, "1920 × 1080".
    static std::string resolutionLabel(const DisplayModeSnapshot& mode);
    // A rate rounded to the nearest whole number, halves away from zero (59.94 gives 60).
    static std::int64_t roundedRate(double refreshRate);
};

} // namespace ulvo
