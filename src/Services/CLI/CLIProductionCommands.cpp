/*
 * Holds the command table of a real run and tells from the arguments alone whether a run needs the
 * displays. needsDisplayPlatform looks the first word up in the same table that production passes
 * on, then singles out the forms that need only text or saved state.
 */
#include "Services/CLI/CLI.h"

#include <algorithm>
#include <utility>

namespace ulvo {

std::vector<CLI::Command> CLI::productionCommands() {
    // The order in which the first argument is compared.
    return {
        {"list", &CLI::handleList},
        {"read", &CLI::handleRead},
        {"preview", &CLI::handlePreview},
        {"apply-safe-preset", &CLI::handleApplySafePreset},
        {"apply-safe-scene", &CLI::handleApplySafeScene},
        {"display-config", &CLI::handleDisplayConfig},
    };
}

bool CLI::needsDisplayPlatform(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    const std::string& word = arguments.front();
    const auto commands = productionCommands();
    const bool isCommand =
        std::any_of(commands.begin(), commands.end(), [&word](const Command& command) { return command.word == word; });
    if (!isCommand) return false;
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (word == "display-config") {
        // Its usage, asked for or given for a missing action, is text alone.
        if (rest.empty() || rest.front() == "--help") return false;
        const auto parsed = parseOptions(rest);
        // Help counts only as the sole positional with no unknown option: "help --json" gives
        // false, "help apply" gives true.
        return !(parsed.positionals.size() == 1 && parsed.unknown.empty() &&
                 (parsed.positionals.front() == "help" || parsed.positionals.front() == "-h"));
    }
    if (word != "list" && word != "read") return true;
    const auto parsed = parseOptions(rest);
    // Without exactly one target the answer stays true: "read settings --json" reaches the check
    // below, "read" alone does not.
    if (parsed.positionals.size() != 1) return true;
    const std::string& target = parsed.positionals.front();
    if (word == "list") return target != "presets" && target != "scenes";
    return target != "settings";
}

CLI CLI::production(Environment environment) {
    return CLI(std::move(environment), productionCommands());
}

} // namespace ulvo
