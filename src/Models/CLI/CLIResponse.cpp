#include "Models/CLI/CLIResponse.h"

#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/DisplayIdentity.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

CLIResponse::Preset CLIResponse::Preset::from(const DisplayPreset& preset) {
    return Preset{.id = preset.id, .name = preset.name, .kind = rawValue(preset.kind), .adjustment = preset.adjustment};
}

CLIResponse::Scene CLIResponse::Scene::from(const DisplayScene& scene) {
    return Scene{
        .id = scene.id,
        .name = scene.name,
        .kind = rawValue(scene.kind),
        .softwareOnly = scene.hardwareActions.empty(),
        .hardwareActionCount = static_cast<std::int64_t>(scene.hardwareActions.size()),
        .hasFallbackAdjustment = scene.fallbackAdjustment.has_value(),
    };
}

CLIResponse::Display CLIResponse::Display::from(const DisplaySnapshot& snapshot) {
    const auto identity = DisplayIdentity::of(snapshot);
    return Display{
        .id = snapshot.id,
        .title = snapshot.title(Language::english),
        .name = snapshot.name,
        .identityRawValue = identity.rawValue,
        .hasReliableSerial = identity.hasReliableSerial,
        .isMain = snapshot.isMain,
        .isBuiltin = snapshot.isBuiltin,
        .hardwareBrightness = snapshot.hardwareBrightness,
    };
}

CLIResponse::ApplyResult CLIResponse::ApplyResult::from(const DisplayPreset& preset,
                                                        std::vector<AppliedDisplay> applied,
                                                        std::vector<FailedDisplay> failed) {
    return ApplyResult{.preset = Preset::from(preset),
                       .scene = std::nullopt,
                       .applied = std::move(applied),
                       .failed = std::move(failed)};
}

CLIResponse::ApplyResult CLIResponse::ApplyResult::from(const DisplayScene& scene, std::vector<AppliedDisplay> applied,
                                                        std::vector<FailedDisplay> failed) {
    return ApplyResult{.preset = std::nullopt,
                       .scene = Scene::from(scene),
                       .applied = std::move(applied),
                       .failed = std::move(failed)};
}

namespace {

// Arrays are written as arrays even when empty.
template <typename Element>
nlohmann::json array(const std::vector<Element>& elements) {
    auto json = nlohmann::json::array();
    for (const auto& element : elements) json.push_back(element);
    return json;
}

} // namespace

void to_json(nlohmann::json& json, const CLIResponse::Preset& preset) {
    json = nlohmann::json::object();
    json["id"] = preset.id;
    json["name"] = preset.name;
    json["kind"] = preset.kind;
    json["adjustment"] = preset.adjustment;
}

void to_json(nlohmann::json& json, const CLIResponse::Scene& scene) {
    json = nlohmann::json::object();
    json["id"] = scene.id;
    json["name"] = scene.name;
    json["kind"] = scene.kind;
    json["softwareOnly"] = scene.softwareOnly;
    json["hardwareActionCount"] = scene.hardwareActionCount;
    json["hasFallbackAdjustment"] = scene.hasFallbackAdjustment;
}

void to_json(nlohmann::json& json, const CLIResponse::Display& display) {
    json = nlohmann::json::object();
    json["id"] = display.id;
    json["title"] = display.title;
    json["name"] = display.name;
    json["identityRawValue"] = display.identityRawValue;
    json["hasReliableSerial"] = display.hasReliableSerial;
    json["isMain"] = display.isMain;
    json["isBuiltin"] = display.isBuiltin;
    setIfPresent(json, "hardwareBrightness", display.hardwareBrightness);
}

void to_json(nlohmann::json& json, const CLIResponse::Settings& settings) {
    json = nlohmann::json::object();
    json["schemaVersion"] = settings.schemaVersion;
    json["textSize"] = settings.textSize;
    json["appearance"] = settings.appearance;
    settings.switches.writeTo(json);
    setIfPresent(json, "brightnessSyncGroupID", settings.brightnessSyncGroupID);
    json["brightnessSyncCalibrationCount"] = settings.brightnessSyncCalibrationCount;
    json["sceneHotKeyBindingCount"] = settings.sceneHotKeyBindingCount;
    json["customPresetCount"] = settings.customPresetCount;
    json["customSceneCount"] = settings.customSceneCount;
    json["customDisplayGroupCount"] = settings.customDisplayGroupCount;
    json["customSetupPresetCount"] = settings.customSetupPresetCount;
    json["savedAdjustmentCount"] = settings.savedAdjustmentCount;
}

void to_json(nlohmann::json& json, const CLIResponse::DiagnosticDisplay& display) {
    json = nlohmann::json::object();
    json["title"] = display.title;
    json["name"] = display.name;
    json["hasReliableSerial"] = display.hasReliableSerial;
    json["isMain"] = display.isMain;
    json["isBuiltin"] = display.isBuiltin;
    setIfPresent(json, "hardwareBrightness", display.hardwareBrightness);
}

void to_json(nlohmann::json& json, const CLIResponse::Diagnostics& diagnostics) {
    json = nlohmann::json::object();
    json["source"] = diagnostics.source;
    json["displayCount"] = diagnostics.displayCount;
    json["savedAdjustmentCount"] = diagnostics.savedAdjustmentCount;
    json["customPresetCount"] = diagnostics.customPresetCount;
    json["customSceneCount"] = diagnostics.customSceneCount;
    json["customDisplayGroupCount"] = diagnostics.customDisplayGroupCount;
    json["customSetupPresetCount"] = diagnostics.customSetupPresetCount;
    diagnostics.switches.writeTo(json);
    json["brightnessSyncCalibrationCount"] = diagnostics.brightnessSyncCalibrationCount;
    json["displays"] = array(diagnostics.displays);
    setIfPresent(json, "monitorAccess", diagnostics.monitorAccess);
    if (diagnostics.monitorAccessWorks) json["monitorAccessWorks"] = true;
}

void to_json(nlohmann::json& json, const CLIResponse::ChangePlanEntry& entry) {
    json = nlohmann::json::object();
    json["id"] = entry.id;
    json["title"] = entry.title;
    setIfPresent(json, "targetLabel", entry.targetLabel);
    setIfPresent(json, "beforeValue", entry.beforeValue);
    setIfPresent(json, "afterValue", entry.afterValue);
    json["controlPath"] = entry.controlPath;
    json["risk"] = entry.risk;
    json["sideEffectPolicy"] = entry.sideEffectPolicy;
    json["recoveryNote"] = entry.recoveryNote;
    json["sideEffectNote"] = entry.sideEffectNote;
}

void to_json(nlohmann::json& json, const CLIResponse::ChangePlan& plan) {
    json = nlohmann::json::object();
    json["id"] = plan.id;
    json["title"] = plan.title;
    json["summary"] = plan.summary;
    json["entryCount"] = plan.entryCount;
    json["entries"] = array(plan.entries);
}

void to_json(nlohmann::json& json, const CLIResponse::AppliedDisplay& display) {
    json = nlohmann::json::object();
    json["id"] = display.id;
    json["name"] = display.name;
    json["identityRawValue"] = display.identityRawValue;
}

void to_json(nlohmann::json& json, const CLIResponse::FailedDisplay& display) {
    json = nlohmann::json::object();
    json["id"] = display.id;
    json["name"] = display.name;
    json["identityRawValue"] = display.identityRawValue;
    json["message"] = display.message;
}

void to_json(nlohmann::json& json, const CLIResponse::ApplyResult& result) {
    json = nlohmann::json::object();
    setIfPresent(json, "preset", result.preset);
    setIfPresent(json, "scene", result.scene);
    json["applied"] = array(result.applied);
    json["failed"] = array(result.failed);
}

namespace {

// The "type" of a result that is a list of "items"; nullptr for any other result.
template <typename Case>
constexpr const char* listResultType = nullptr;
template <>
constexpr const char* listResultType<CLIResponse::PresetsResult> = "presets";
template <>
constexpr const char* listResultType<CLIResponse::ScenesResult> = "scenes";
template <>
constexpr const char* listResultType<CLIResponse::DisplaysResult> = "displays";

} // namespace

void to_json(nlohmann::json& json, const CLIResponse::Result& result) {
    json = nlohmann::json::object();
    std::visit(
        [&json](const auto& payload) {
            using Case = std::decay_t<decltype(payload)>;
            if constexpr (listResultType<Case> != nullptr) {
                json["type"] = listResultType<Case>;
                json["items"] = array(payload.items);
            } else if constexpr (std::is_same_v<Case, CLIResponse::SettingsResult>) {
                json["type"] = "settings";
                json["settings"] = payload.settings;
            } else if constexpr (std::is_same_v<Case, CLIResponse::DiagnosticsResult>) {
                json["type"] = "diagnostics";
                json["diagnostics"] = payload.diagnostics;
            } else if constexpr (std::is_same_v<Case, CLIResponse::ChangePlanResult>) {
                json["type"] = "changePlan";
                json["changePlan"] = payload.changePlan;
            } else if constexpr (std::is_same_v<Case, CLIResponse::ApplyPresetResult>) {
                json["type"] = "apply-safe-preset";
                json["applied"] = payload.applied;
            } else if constexpr (std::is_same_v<Case, CLIResponse::ApplySceneResult>) {
                json["type"] = "apply-safe-scene";
                json["applied"] = payload.applied;
            } else {
                static_assert(std::is_same_v<Case, CLIResponse::DisplayConfigResult>);
                json["type"] = "display-config";
                json["displayConfig"] = payload.displayConfig;
            }
        },
        result);
}

void to_json(nlohmann::json& json, const CLIResponse& response) {
    json = nlohmann::json::object();
    json["schemaVersion"] = response.schemaVersion;
    json["command"] = response.command;
    json["result"] = response.result;
}

JSONWriteResult writtenCLIResponse(const CLIResponse& response, JSONLayout layout) {
    return std::visit(
        [&](const auto& payload) {
            using Case = std::decay_t<decltype(payload)>;
            if constexpr (listResultType<Case> != nullptr) {
                // The members in the writer's order: what to_json above gives, item by item.
                JSONStreamWriter writer(layout);
                writer.beginObject();
                writer.key("command");
                writer.string(response.command);
                writer.key("result");
                writer.beginObject();
                writer.key("items");
                writer.beginArray();
                for (const auto& item : payload.items) {
                    if (writer.failed()) break;
                    writer.value(nlohmann::json(item));
                }
                writer.endArray();
                writer.key("type");
                writer.string(listResultType<Case>);
                writer.endObject();
                writer.key("schemaVersion");
                writer.integer(response.schemaVersion);
                writer.endObject();
                if (!writer.failed()) return std::move(writer).take();
            }
            // Written whole, which also names the value that has no JSON form.
            return JSONWriter(layout).write(nlohmann::json(response));
        },
        response.result);
}

} // namespace ulvo
