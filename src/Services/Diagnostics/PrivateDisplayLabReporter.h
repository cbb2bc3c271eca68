#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Diagnostics/PrivateDisplayLabReport.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/DisplaySnapshot.h"
#include "Platform/DisplayPlatform.h"

namespace ulvo {

// What the display store asks for a display's lab card.
class PrivateDisplayLabReporting {
public:
    virtual ~PrivateDisplayLabReporting() = default;
    virtual PrivateDisplayLabReport report(const DisplaySnapshot& display) const = 0;
};

// Builds the read-only lab report from a display snapshot. Changes nothing: it reads the
// snapshot, asks the platform for the display's UUID and probes the frameworks afresh for every
// report. Runs on the caller's thread and never fails.
class PrivateDisplayLabReporter final : public PrivateDisplayLabReporting {
public:
    using FrameworkProbe = PrivateDisplayLabReport::FrameworkProbe;
    using FrameworkProbeProvider = std::function<std::vector<FrameworkProbe>()>;
    using DisplayUUIDProvider = std::function<std::optional<std::string>(DisplayID)>;

    static constexpr const char* noRecommendedHiDPILabel = "추천 HiDPI 없음";
    static constexpr const char* noMaximumResolutionLabel = "최대 해상도 없음";

    // `displayUUIDProvider` gives the platform's UUID text of a display number (none when it has
    // none); a missing provider gives none. `frameworkProbeProvider` defaults to the runtime probe.
    explicit PrivateDisplayLabReporter(DisplayUUIDProvider displayUUIDProvider,
                                       FrameworkProbeProvider frameworkProbeProvider = defaultFrameworkProbeProvider());

    // The UUIDs the display platform reports.
    static DisplayUUIDProvider platformDisplayUUIDs(std::shared_ptr<platform::DisplayPlatform> displays);
    static FrameworkProbeProvider defaultFrameworkProbeProvider();

    PrivateDisplayLabReport report(const DisplaySnapshot& display) const override;

    // A mode with a point size above 0 whose pixel size is larger in at least one dimension.
    static bool isHiDPI(const DisplayModeSnapshot& mode);

    // "2.00x" when both axes scale alike (within 0.05), else "2.00x × 1.80x" (horizontal
    // first); "정보 없음" for a mode without a point size.
    static std::string scaleLabel(const DisplayModeSnapshot& mode);

    // The mode that is largest by pixel width, then pixel height, point width, point height and
    // refresh rate; ties go to the earlier mode. None for an empty list.
    static std::optional<DisplayModeSnapshot> bestMode(const std::vector<DisplayModeSnapshot>& modes);

    // "추천 HiDPI: <mode> · 최대 해상도: <mode>"; a missing mode is "추천 HiDPI 없음" or
    // "최대 해상도 없음" after its heading.
    static std::string applyPreviewLabel(const std::optional<DisplayModeSnapshot>& recommendedHiDPIMode,
                                         const std::optional<DisplayModeSnapshot>& maximumPixelMode);

private:
    DisplayUUIDProvider displayUUIDProvider_;
    FrameworkProbeProvider frameworkProbeProvider_;
};

} // namespace ulvo
