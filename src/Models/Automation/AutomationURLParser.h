#pragma once

#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "Models/Automation/AutomationCommand.h"
#include "Models/Automation/AutomationURLError.h"
#include "Models/Automation/ParsedAutomationURL.h"

namespace ulvo {

// Reads an automation URL of the application's own scheme. The command travels as the host
// ("ulvo://open", optionally followed by one "/") or as the path ("ulvo:open", "ulvo:/open",
// "ulvo:///open"):
//   open, diagnostics                       no query
//   apply-safe-preset?preset=<id or name>   and display=<number or identity> or scope=all-visible
//   apply-safe-scene?scene=<id or name>     the same targets
// Schemes, commands and query keys are compared without letter case; values are not. Pure: it
// reads only the text and may run on any thread.
namespace AutomationURLParser {

// The two schemes, lower-case.
const std::set<std::string>& supportedSchemes();

// The command, or the first rule the URL breaks. Never partly succeeds.
std::variant<AutomationCommand, AutomationURLError> command(std::string_view url);
// The URL with its command, read once to be handed on.
ParsedAutomationURL parse(std::string url);

} // namespace AutomationURLParser

} // namespace ulvo
