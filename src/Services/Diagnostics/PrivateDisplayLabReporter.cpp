/*
 * Turns one display snapshot into the values of a lab card. A single pass over the modes gathers
 * the HiDPI ones, and the same ranking then picks the recommended mode from those not in use and
 * the maximum mode from the full list. The UUID and the library probes come from two functions
 * given at construction, so their source can be replaced without touching the report logic. The
 * preview label is put together last because it needs both picked modes.
 */
#include "Services/Diagnostics/PrivateDisplayLabReporter.h"

#include <cmath>

#include "Foundation/FixedPointText.h"
#include "Services/Diagnostics/PrivateDisplayRuntimeProbe.h"

namespace ulvo {
namespace {

// Two decimals followed by "x".
std::string scaleText(double scale) {
    return fixedPointText(scale, 2) + "x";
}

// True when `candidate` comes after `best` in the lab's order of preference.
bool isLarger(const DisplayModeSnapshot& candidate, const DisplayModeSnapshot& best) {
    // Each later field counts only when all earlier ones are equal: 3840 pixels wide at 60 Hz
    // beats 2560 wide at 144 Hz, and the rate decides only between modes of identical sizes.
    if (candidate.pixelWidth != best.pixelWidth) {
        return candidate.pixelWidth > best.pixelWidth;
    }
    if (candidate.pixelHeight != best.pixelHeight) {
        return candidate.pixelHeight > best.pixelHeight;
    }
    if (candidate.width != best.width) {
        return candidate.width > best.width;
    }
    if (candidate.height != best.height) {
        return candidate.height > best.height;
    }
    return candidate.refreshRate > best.refreshRate;
}

} // namespace

PrivateDisplayLabReporter::PrivateDisplayLabReporter(DisplayUUIDProvider displayUUIDProvider,
                                                     FrameworkProbeProvider frameworkProbeProvider)
    : displayUUIDProvider_(std::move(displayUUIDProvider)), frameworkProbeProvider_(std::move(frameworkProbeProvider)) {
}

PrivateDisplayLabReporter::DisplayUUIDProvider PrivateDisplayLabReporter::platformDisplayUUIDs(
    std::shared_ptr<platform::DisplayPlatform> displays) {
    // The returned function holds its own share of the platform object, so the object lives at
    // least as long as the provider does.
    return [displays = std::move(displays)](DisplayID displayID) -> std::optional<std::string> {
        if (!displays) {
            return std::nullopt;
        }
        return displays->displayUUID(displayID);
    };
}

PrivateDisplayLabReporter::FrameworkProbeProvider PrivateDisplayLabReporter::defaultFrameworkProbeProvider() {
    return [] { return PrivateDisplayRuntimeProbe::frameworkProbes(); };
}

PrivateDisplayLabReport PrivateDisplayLabReporter::report(const DisplaySnapshot& display) const {
    PrivateDisplayLabReport report;
    report.displayID = display.id;
    if (display.currentMode) {
        report.currentModeLabel = display.currentMode->label();
        report.currentScaleLabel = scaleLabel(*display.currentMode);
    }

    std::vector<DisplayModeSnapshot> hiDPIModes;
    // Holds the HiDPI modes without the one in use, since recommending the current mode would
    // offer no change. The HiDPI count still includes it: with three HiDPI modes, one of them
    // current, the count is 3 and two compete for the recommendation.
    std::vector<DisplayModeSnapshot> recommendable;
    for (const auto& mode : display.modes) {
        if (isHiDPI(mode)) {
            hiDPIModes.push_back(mode);
            if (!mode.isCurrent) {
                recommendable.push_back(mode);
            }
        }
    }
    report.totalModeCount = static_cast<std::int64_t>(display.modes.size());
    report.hiDPIModeCount = static_cast<std::int64_t>(hiDPIModes.size());
    report.recommendedHiDPIMode = bestMode(recommendable);
    // Ranks the full list, so the maximum may be the current mode or a mode that is not HiDPI.
    report.maximumPixelMode = bestMode(display.modes);
    if (report.maximumPixelMode) {
        report.maximumPixelModeLabel = report.maximumPixelMode->label();
    }
    // Calling an empty std::function throws std::bad_function_call, so a missing provider is
    // skipped and its field keeps its default. The same holds for the framework probes below.
    if (displayUUIDProvider_) {
        report.displayUUID = displayUUIDProvider_(display.id);
    }
    if (frameworkProbeProvider_) {
        report.frameworkProbes = frameworkProbeProvider_();
    }
    report.applyPreviewLabel = applyPreviewLabel(report.recommendedHiDPIMode, report.maximumPixelMode);
    report.publicModeSafetyGateLabel = display.modes.empty() ? PrivateDisplayLabReport::noPublicModesLabel
                                                             : PrivateDisplayLabReport::publicModesOnlyLabel;
    return report;
}

bool PrivateDisplayLabReporter::isHiDPI(const DisplayModeSnapshot& mode) {
    return mode.width > 0 && mode.height > 0 && (mode.width < mode.pixelWidth || mode.height < mode.pixelHeight);
}

std::string PrivateDisplayLabReporter::scaleLabel(const DisplayModeSnapshot& mode) {
    // Also keeps the divisions below from dividing by zero.
    if (mode.width <= 0 || mode.height <= 0) {
        return PrivateDisplayLabReport::noInformationLabel;
    }
    const double horizontal = static_cast<double>(mode.pixelWidth) / static_cast<double>(mode.width);
    const double vertical = static_cast<double>(mode.pixelHeight) / static_cast<double>(mode.height);
    // 3840×2160 pixels over 1920×1080 points scale by 2 on both axes and give "2.00x"; over
    // 1920×1200 points the vertical scale is 1.8, so both are shown. Scales that differ slightly
    // are averaged: 1.50 and 1.52 give "1.51x".
    if (std::fabs(horizontal - vertical) < 0.05) {
        return scaleText((horizontal + vertical) / 2);
    }
    return scaleText(horizontal) + " × " + scaleText(vertical);
}

std::optional<DisplayModeSnapshot> PrivateDisplayLabReporter::bestMode(const std::vector<DisplayModeSnapshot>& modes) {
    if (modes.empty()) {
        return std::nullopt;
    }
    const DisplayModeSnapshot* best = &modes.front();
    for (const auto& mode : modes) {
        // The comparison is strict, so an equal mode never replaces an earlier one; this also
        // makes comparing the first mode with itself harmless.
        if (isLarger(mode, *best)) {
            best = &mode;
        }
    }
    return *best;
}

std::string PrivateDisplayLabReporter::applyPreviewLabel(const std::optional<DisplayModeSnapshot>& recommendedHiDPIMode,
                                                         const std::optional<DisplayModeSnapshot>& maximumPixelMode) {
    // Each half keeps its heading, so the line reads the same way whichever mode is missing.
    const auto recommended =
        recommendedHiDPIMode ? recommendedHiDPIMode->label() : std::string(noRecommendedHiDPILabel);
    const auto maximum = maximumPixelMode ? maximumPixelMode->label() : std::string(noMaximumResolutionLabel);
    return "추천 HiDPI: " + recommended + " · 최대 해상도: " + maximum;
}

} // namespace ulvo
