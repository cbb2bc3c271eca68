#pragma once

#include <optional>
#include <string>
#include <variant>

#include "Models/HotKeys/BrightnessHotKeyDirection.h"
#include "Models/HotKeys/HotKeyCombination.h"

namespace ulvo {

// What a registered hot key does. Never stored.
struct GlobalHotKeyCommand {
    struct Scene {
        std::string sceneID;
        bool operator==(const Scene&) const = default;
    };
    struct EmergencyRecovery {
        bool operator==(const EmergencyRecovery&) const = default;
    };
    struct Brightness {
        BrightnessHotKeyDirection direction = BrightnessHotKeyDirection::down;
        bool operator==(const Brightness&) const = default;
    };

    std::variant<Scene, EmergencyRecovery, Brightness> value;

    static GlobalHotKeyCommand scene(std::string sceneID) { return {Scene{std::move(sceneID)}}; }
    static GlobalHotKeyCommand emergencyRecovery() { return {EmergencyRecovery{}}; }
    static GlobalHotKeyCommand brightness(BrightnessHotKeyDirection direction) { return {Brightness{direction}}; }

    bool operator==(const GlobalHotKeyCommand&) const = default;
};

// One hot key as the registrar receives it. Never stored.
struct GlobalHotKeyBinding {
    // The id the registrar hands back when the hot key is pressed.
    std::string id;
    GlobalHotKeyCommand command;
    // Only enabled bindings are registered.
    bool enabled = true;
    HotKeyCombination combination;

    bool operator==(const GlobalHotKeyBinding&) const = default;
};

} // namespace ulvo
