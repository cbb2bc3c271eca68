#pragma once

#include <string>
#include <utility>
#include <variant>

#include "Models/Automation/AutomationTarget.h"
#include "Models/Automation/SafeAutomationSource.h"

namespace ulvo {

// A request to apply saved software colour to an explicit target, as it reaches the store from
// an automation URL or a D-Bus action.
struct SafeAutomationCommand {
    // A preset named by id or name.
    struct Preset {
        std::string query;
        AutomationTarget target;
        bool operator==(const Preset&) const = default;
    };
    // A work mode named by id or name; only its software colour is applied.
    struct Scene {
        std::string query;
        AutomationTarget target;
        bool operator==(const Scene&) const = default;
    };

    std::variant<Preset, Scene> value;
    SafeAutomationSource source = SafeAutomationSource::busCall;

    static SafeAutomationCommand preset(std::string query, AutomationTarget target, SafeAutomationSource source) {
        return {Preset{std::move(query), std::move(target)}, source};
    }
    static SafeAutomationCommand scene(std::string query, AutomationTarget target, SafeAutomationSource source) {
        return {Scene{std::move(query), std::move(target)}, source};
    }

    bool operator==(const SafeAutomationCommand&) const = default;
};

} // namespace ulvo
