#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

std::string rawValue(MainWindowTarget target) {
    switch (target) {
    case MainWindowTarget::adjustEssentials:
        return "adjustEssentials";
    case MainWindowTarget::adjustColorFineTuning:
        return "adjustColorFineTuning";
    case MainWindowTarget::modesPresets:
        return "modesPresets";
    case MainWindowTarget::modesWorkModes:
        return "modesWorkModes";
    case MainWindowTarget::modesDisplayGroups:
        return "modesDisplayGroups";
    case MainWindowTarget::displayMonitorControls:
        return "displayMonitorControls";
    case MainWindowTarget::displayColorProfile:
        return "displayColorProfile";
    case MainWindowTarget::displayResolution:
        return "displayResolution";
    case MainWindowTarget::supportLiveHealth:
        return "supportLiveHealth";
    case MainWindowTarget::supportRecovery:
        return "supportRecovery";
    }
    return "supportLiveHealth";
}

template <>
std::optional<MainWindowTarget> fromRawValue<MainWindowTarget>(std::string_view rawValue) {
    for (const auto target : mainWindowTargetAllCases) {
        if (ulvo::rawValue(target) == rawValue) {
            return target;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
