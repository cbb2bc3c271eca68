#pragma once

#include <string>
#include <utility>
#include <variant>

#include "Models/Automation/QuillaneAutomationTarget.h"
#include "Models/Automation/QuillaneSafeAutomationSource.h"

namespace ulvo {

// A request to apply saved software colour to an explicit target, as it reaches the store from
// an automation URL or a shortcut.
struct QuillaneSafeAutomationCommand {
    // A preset named by id or name.
    struct Preset {
        std::string query;
        QuillaneAutomationTarget target;
        bool operator==(const Preset&) const = default;
    };
    // A work mode named by id or name; only its software colour is applied.
    struct Scene {
        std::string query;
        QuillaneAutomationTarget target;
        bool operator==(const Scene&) const = default;
    };

    std::variant<Preset, Scene> value;
    QuillaneSafeAutomationSource source = QuillaneSafeAutomationSource::shortcut;

    static QuillaneSafeAutomationCommand preset(std::string query, QuillaneAutomationTarget target,
                                                QuillaneSafeAutomationSource source) {
        return {Preset{std::move(query), std::move(target)}, source};
    }
    static QuillaneSafeAutomationCommand scene(std::string query, QuillaneAutomationTarget target,
                                               QuillaneSafeAutomationSource source) {
        return {Scene{std::move(query), std::move(target)}, source};
    }

    bool operator==(const QuillaneSafeAutomationCommand&) const = default;
};

} // namespace ulvo
