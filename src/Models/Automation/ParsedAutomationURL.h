#pragma once

#include <string>
#include <variant>

#include "Models/Automation/AutomationCommand.h"
#include "Models/Automation/AutomationURLError.h"

namespace ulvo {

// An automation URL as it was received, with the parser's reading of it. It is read once, where it
// arrives, and handed on, so that whoever acts on it (the router that brings the window forward
// for "open", the store that carries the command out) acts on the same reading.
struct ParsedAutomationURL {
    // The URL exactly as received.
    std::string text;
    // The command, or the first rule the URL breaks.
    std::variant<AutomationCommand, AutomationURLError> command;

    // Whether it parsed as "open", which asks for the main window.
    bool asksToOpen() const {
        const auto* parsed = std::get_if<AutomationCommand>(&command);
        return parsed && std::holds_alternative<AutomationCommand::Open>(parsed->value);
    }

    bool operator==(const ParsedAutomationURL&) const = default;
};

} // namespace ulvo
