/*
 * Holds the table that ties a first argument to its handler, and decides from that same table
 * whether a run needs the displays, so a command added to it counts as needing them unless it is
 * exempted below.
 */
#include "Services/CLI/QuillaneCLI.h"

#include <algorithm>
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

bool QuillaneCLI::needsDisplayPlatform(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    const std::string& word = arguments.front();
    const auto commands = productionCommands();
    const bool isCommand =
        std::any_of(commands.begin(), commands.end(), [&word](const Command& command) { return command.word == word; });
    if (!isCommand) return false;
    if (word != "list" && word != "read") return true;
    const auto parsed = parseOptions(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    // Without exactly one target the answer stays true, as for a bare `list`. With one, `list
    // presets`, `list scenes` and `read settings` give false and every other target gives true.
    if (parsed.positionals.size() != 1) return true;
    const std::string& target = parsed.positionals.front();
    if (word == "list") return target != "presets" && target != "scenes";
    return target != "settings";
}

QuillaneCLI QuillaneCLI::production(Environment environment) {
    return QuillaneCLI(std::move(environment), productionCommands());
}

} // namespace ulvo
