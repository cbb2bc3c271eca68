#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/Language.h"
#include "Models/Support/MonitorCapability.h"

namespace ulvo {

// What the Display page knows about one display's monitor controls when the capability card is
// drawn, as read from the store.
struct DisplayMonitorCapabilityCardInputs {
    bool isBuiltin = false;
    // Any DDC activity holds the display (probe, write, lease, VCP dump).
    bool isDDCBusy = false;
    // A probe runs or settles, or its lease is held.
    bool isProbeActivityBusy = false;
    DDCCapabilityBadgeKind badgeKind = DDCCapabilityBadgeKind::unchecked;
    std::optional<DDCSnapshot> snapshot;
    Language language = Language::korean;
};

// The card's content: whether it is shown at all, its probe button and the four capability rows.
struct DisplayMonitorCapabilityCardPresentation {
    // A built-in display has no monitor card.
    bool showsCard = false;
    // Korean source text; the view localizes it.
    std::string probeButtonTitle;
    bool isProbeButtonEnabled = false;
    // Brightness, contrast, input source, speaker volume, texts in the interface language.
    std::vector<MonitorCapability> rows;

    bool operator==(const DisplayMonitorCapabilityCardPresentation&) const = default;
};

namespace DisplayMonitorCapabilityCard {

// "모니터 작업 중" while other DDC work holds the monitor, "확인 중…" while a probe runs or settles,
// "다시 확인" when the badge asks for a new check, else "가능 여부 확인".
std::string_view probeButtonTitle(bool isDDCBusy, bool isProbeActivityBusy, DDCCapabilityBadgeKind badgeKind);

DisplayMonitorCapabilityCardPresentation present(const DisplayMonitorCapabilityCardInputs& inputs);

} // namespace DisplayMonitorCapabilityCard

} // namespace ulvo
