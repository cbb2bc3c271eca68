#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/JSONWriter.h"
#include "Models/ColorAdjustment.h"
#include "Models/DesiredState/DisplayDesiredStateCommandResult.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Preferences/PreferenceSwitchValues.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Scenes/DisplayScene.h"

namespace ulvo {

// Defined in Models/Preferences/Preferences.h.
struct Preferences;
// Defined in Models/ChangePlans/DisplayChangePlan.h.
struct DisplayChangePlan;

// The success document of a command run with "--json". Scripts read it, so the member names,
// which members are left out and the "type" texts are the contract; the records are only ever
// written. Every member is always written except those marked "left out when absent", which
// are never written as null.
struct CLIResponse {
    // One colour preset.
    struct Preset {
        std::string id{};
        // The stored name, never translated.
        std::string name{};
        // "builtIn" or "custom".
        std::string kind{};
        ColorAdjustment adjustment{};

        static Preset from(const DisplayPreset& preset);
        bool operator==(const Preset&) const = default;
    };

    // One scene, without its per-display values.
    struct Scene {
        std::string id{};
        std::string name{};
        std::string kind{};
        // True when the scene has no hardware actions.
        bool softwareOnly = true;
        std::int64_t hardwareActionCount = 0;
        bool hasFallbackAdjustment = false;

        static Scene from(const DisplayScene& scene);
        bool operator==(const Scene&) const = default;
    };

    // One active display.
    struct Display {
        DisplayID id = 0;
        // The English title without alias.
        std::string title{};
        std::string name{};
        // What the apply commands accept as a display selector.
        std::string identityRawValue{};
        bool hasReliableSerial = false;
        bool isMain = false;
        bool isBuiltin = false;
        // 0 to 1; left out when absent.
        std::optional<double> hardwareBrightness{};

        // Every member from the snapshot, the identity computed from it.
        static Display from(const DisplaySnapshot& snapshot);
        bool operator==(const Display&) const = default;
    };

    // A summary of the saved preferences.
    struct Settings {
        std::int64_t schemaVersion = 0;
        std::string textSize{};
        std::string appearance{};
        // The summarized switches of the preferences table, each written under its stored key.
        PreferenceSwitchValues switches = PreferenceSwitchValues::summarizedAllOff();
        // Left out when absent.
        std::optional<std::string> brightnessSyncGroupID{};
        std::int64_t brightnessSyncCalibrationCount = 0;
        std::int64_t sceneHotKeyBindingCount = 0;
        std::int64_t customPresetCount = 0;
        std::int64_t customSceneCount = 0;
        std::int64_t customDisplayGroupCount = 0;
        std::int64_t customSetupPresetCount = 0;
        std::int64_t savedAdjustmentCount = 0;

        static Settings from(const Preferences& preferences);
        bool operator==(const Settings&) const = default;
    };

    // One display without anything that identifies it.
    struct DiagnosticDisplay {
        std::string title{};
        std::string name{};
        bool hasReliableSerial = false;
        bool isMain = false;
        bool isBuiltin = false;
        // Left out when absent; the command line never sets it.
        std::optional<double> hardwareBrightness{};

        bool operator==(const DiagnosticDisplay&) const = default;
    };

    // A read-only diagnostic summary.
    struct Diagnostics {
        // Always "cli-read-only".
        std::string source = "cli-read-only";
        std::int64_t displayCount = 0;
        std::int64_t savedAdjustmentCount = 0;
        std::int64_t customPresetCount = 0;
        std::int64_t customSceneCount = 0;
        std::int64_t customDisplayGroupCount = 0;
        std::int64_t customSetupPresetCount = 0;
        // The summarized switches of the preferences table, each written under its stored key.
        PreferenceSwitchValues switches = PreferenceSwitchValues::summarizedAllOff();
        std::int64_t brightnessSyncCalibrationCount = 0;
        std::vector<DiagnosticDisplay> displays{};
        // Why monitors cannot be reached on this computer, when access is why (which file, why,
        // what to do; in English like the rest of the report). Left out when there is no such
        // problem or no external display to reach.
        std::optional<std::string> monitorAccess{};
        // True when there was an external display to reach and this user may open the monitors'
        // I2C buses: the report says so, in one line, rather than nothing.
        bool monitorAccessWorks = false;

        // `displayCount` is the number of `displays`.
        static Diagnostics from(const Preferences& preferences, std::vector<DiagnosticDisplay> displays);
        bool operator==(const Diagnostics&) const = default;
    };

    // One change-plan entry; the target identity is never written.
    struct ChangePlanEntry {
        std::string id{};
        std::string title{};
        // These three are left out when absent.
        std::optional<std::string> targetLabel{};
        std::optional<std::string> beforeValue{};
        std::optional<std::string> afterValue{};
        // Raw values of the plan's enumerations.
        std::string controlPath{};
        std::string risk{};
        std::string sideEffectPolicy{};
        std::string recoveryNote{};
        std::string sideEffectNote{};

        bool operator==(const ChangePlanEntry&) const = default;
    };

    // A change plan as the command line shows it: no display name, alias or identity of the
    // imported file or of this computer.
    struct ChangePlan {
        std::string id{};
        std::string title{};
        std::string summary{};
        std::int64_t entryCount = 0;
        std::vector<ChangePlanEntry> entries{};

        // Entries whose id begins "display-" (but "display-mapping-summary") become
        // "display-<n>" with n counting them from 1 and the Korean placeholder texts for target,
        // before and after; a mapped "selected-display" entry gets "매핑된 현재 디스플레이" as
        // target and after value; every other entry is kept (without its target identity).
        static ChangePlan from(const DisplayChangePlan& plan);
        bool operator==(const ChangePlan&) const = default;
    };

    struct AppliedDisplay {
        DisplayID id = 0;
        std::string name{};
        std::string identityRawValue{};

        bool operator==(const AppliedDisplay&) const = default;
    };

    struct FailedDisplay {
        DisplayID id = 0;
        std::string name{};
        std::string identityRawValue{};
        // Why it failed.
        std::string message{};

        bool operator==(const FailedDisplay&) const = default;
    };

    // The outcome of a safe apply of a preset or a scene.
    struct ApplyResult {
        // Left out when absent: the preset of apply-safe-preset, the scene of apply-safe-scene.
        std::optional<Preset> preset{};
        std::optional<Scene> scene{};
        std::vector<AppliedDisplay> applied{};
        std::vector<FailedDisplay> failed{};

        static ApplyResult from(const DisplayPreset& preset, std::vector<AppliedDisplay> applied,
                                std::vector<FailedDisplay> failed);
        static ApplyResult from(const DisplayScene& scene, std::vector<AppliedDisplay> applied,
                                std::vector<FailedDisplay> failed);
        bool operator==(const ApplyResult&) const = default;
    };

    // The cases of the result: "type" and one payload member.
    struct PresetsResult { // "presets", "items"
        std::vector<Preset> items{};
        bool operator==(const PresetsResult&) const = default;
    };
    struct ScenesResult { // "scenes", "items"
        std::vector<Scene> items{};
        bool operator==(const ScenesResult&) const = default;
    };
    struct DisplaysResult { // "displays", "items"
        std::vector<Display> items{};
        bool operator==(const DisplaysResult&) const = default;
    };
    struct SettingsResult { // "settings", "settings"
        Settings settings{};
        bool operator==(const SettingsResult&) const = default;
    };
    struct DiagnosticsResult { // "diagnostics", "diagnostics"
        Diagnostics diagnostics{};
        bool operator==(const DiagnosticsResult&) const = default;
    };
    struct ChangePlanResult { // "changePlan", "changePlan"
        ChangePlan changePlan{};
        bool operator==(const ChangePlanResult&) const = default;
    };
    struct ApplyPresetResult { // "apply-safe-preset", "applied"
        ApplyResult applied{};
        bool operator==(const ApplyPresetResult&) const = default;
    };
    struct ApplySceneResult { // "apply-safe-scene", "applied"
        ApplyResult applied{};
        bool operator==(const ApplySceneResult&) const = default;
    };
    struct DisplayConfigResult { // "display-config", "displayConfig"
        DisplayDesiredStateCommandResult displayConfig{};
        bool operator==(const DisplayConfigResult&) const = default;
    };
    using Result = std::variant<PresetsResult, ScenesResult, DisplaysResult, SettingsResult, DiagnosticsResult,
                                ChangePlanResult, ApplyPresetResult, ApplySceneResult, DisplayConfigResult>;

    // Always 1.
    std::int64_t schemaVersion = 1;
    // "list presets", "list scenes", "list displays" (also for read displays), "read settings",
    // "read diagnostics", "preview import-plan", "apply-safe-preset", "apply-safe-scene" or
    // "display-config <action>".
    std::string command{};
    Result result;
    // What the user must hear beside the answer, which it does not change (stored settings found
    // damaged and set aside, simulated displays used where no desktop is reachable), one sentence
    // each, in the order told. Left out when empty.
    std::vector<std::string> notices{};

    bool operator==(const CLIResponse&) const = default;
};

void to_json(nlohmann::json& json, const CLIResponse::Preset& preset);
void to_json(nlohmann::json& json, const CLIResponse::Scene& scene);
void to_json(nlohmann::json& json, const CLIResponse::Display& display);
void to_json(nlohmann::json& json, const CLIResponse::Settings& settings);
void to_json(nlohmann::json& json, const CLIResponse::DiagnosticDisplay& display);
void to_json(nlohmann::json& json, const CLIResponse::Diagnostics& diagnostics);
void to_json(nlohmann::json& json, const CLIResponse::ChangePlanEntry& entry);
void to_json(nlohmann::json& json, const CLIResponse::ChangePlan& plan);
void to_json(nlohmann::json& json, const CLIResponse::AppliedDisplay& display);
void to_json(nlohmann::json& json, const CLIResponse::FailedDisplay& display);
void to_json(nlohmann::json& json, const CLIResponse::ApplyResult& result);
// An object with "type" and the case's payload member.
void to_json(nlohmann::json& json, const CLIResponse::Result& result);
void to_json(nlohmann::json& json, const CLIResponse& response);

// The text JSONWriter(layout) writes for the value to_json makes of `response`. A list's items are
// made and written one at a time instead of being built into one value first, so that a long list
// is not held twice over while it is written.
JSONWriteResult writtenCLIResponse(const CLIResponse& response, JSONLayout layout);

} // namespace ulvo
