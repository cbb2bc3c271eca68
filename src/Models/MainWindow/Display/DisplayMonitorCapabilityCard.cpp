/*
 * Decides whether a display gets a monitor capability card and fills its button and rows from a
 * snapshot of inputs. The title and the enabled flag both follow from the two busy flags.
 */
#include "Models/MainWindow/Display/DisplayMonitorCapabilityCard.h"

namespace ulvo {
namespace DisplayMonitorCapabilityCard {

std::string_view probeButtonTitle(bool isDDCBusy, bool isProbeActivityBusy, DDCCapabilityBadgeKind badgeKind) {
    // Must be tested with both flags: a running probe also counts as DDC-busy and would otherwise
    // read as other work.
    if (isDDCBusy && !isProbeActivityBusy) return "모니터 작업 중";
    if (isProbeActivityBusy) return "확인 중…";
    if (badgeKind == DDCCapabilityBadgeKind::recheckNeeded) return "다시 확인";
    return "가능 여부 확인";
}

DisplayMonitorCapabilityCardPresentation present(const DisplayMonitorCapabilityCardInputs& inputs) {
    DisplayMonitorCapabilityCardPresentation presentation;
    presentation.showsCard = !inputs.isBuiltin;
    // A built-in display keeps the defaults: empty title, disabled button, no rows.
    if (!presentation.showsCard) return presentation;
    presentation.probeButtonTitle =
        std::string(probeButtonTitle(inputs.isDDCBusy, inputs.isProbeActivityBusy, inputs.badgeKind));
    // A probe-activity lease counts as DDC-busy in the store; either way the button waits.
    presentation.isProbeButtonEnabled = !inputs.isDDCBusy && !inputs.isProbeActivityBusy;
    presentation.rows = MonitorCapabilityReport::capabilities(inputs.snapshot, inputs.language);
    return presentation;
}

} // namespace DisplayMonitorCapabilityCard

} // namespace ulvo
