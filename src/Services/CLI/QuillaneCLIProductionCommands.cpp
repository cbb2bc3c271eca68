#include "Services/CLI/QuillaneCLI.h"

#include <utility>

namespace ulvo {

std::vector<QuillaneCLI::Command> QuillaneCLI::productionCommands() {
    // The order in which the first argument is compared.
    return {
        {"list", &QuillaneCLI::handleList},
        {"read", &QuillaneCLI::handleRead},
        {"preview", &QuillaneCLI::handlePreview},
        {"apply-safe-preset", &QuillaneCLI::handleApplySafePreset},
        {"apply-safe-scene", &QuillaneCLI::handleApplySafeScene},
        {"display-config", &QuillaneCLI::handleDisplayConfig},
    };
}

QuillaneCLI QuillaneCLI::production(Environment environment) {
    return QuillaneCLI(std::move(environment), productionCommands());
}

} // namespace ulvo
