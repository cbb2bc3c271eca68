/*
 * Turns the answer of a command into its JSON document. The factory functions copy model records
 * into flat response types, and a member list for each of those types pairs JSON keys with fields.
 * The writers for the result and the response put these together, with "type" telling a reader
 * which payload key to expect. For output as text there are two routes that must give the same
 * document: results that are lists are streamed item by item, and the others are built whole
 * through the JSON writers here.
 */
#include "Models/CLI/CLIResponse.h"

#include <type_traits>
#include <utility>

#include "Models/DisplayIdentity.h"
#include "Models/JSONMembers.h"

namespace ulvo {

CLIResponse::Preset CLIResponse::Preset::from(const DisplayPreset& preset) {
    // The kind goes in as its raw-value text, so the document does not depend on the enum's
    // numeric order.
    return Preset{.id = preset.id, .name = preset.name, .kind = rawValue(preset.kind), .adjustment = preset.adjustment};
}

CLIResponse::Scene CLIResponse::Scene::from(const DisplayScene& scene) {
    // Both hardware fields come from the same list, so they cannot disagree: a scene with two
    // hardware actions gives `softwareOnly` false and a count of 2. Of the fallback adjustment
    // only its presence is told, not its values.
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
    // Worked out once, so that the raw value and the reliability of the serial describe the same
    // identity. The title below is asked for in English whatever the interface language is, which
    // keeps it the same for scripts.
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
    // A result names either a preset or a scene. This overload leaves the scene empty and the one
    // for scenes leaves the preset empty, so a reader can tell from these two members what was
    // applied. The display lists are moved in, not copied.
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

// clang-format off
constexpr auto cliPresetMembers = jsonMembers(
    jsonMember("id", &CLIResponse::Preset::id),
    jsonMember("name", &CLIResponse::Preset::name),
    jsonMember("kind", &CLIResponse::Preset::kind),
    jsonMember("adjustment", &CLIResponse::Preset::adjustment));
// The list above must exist before this line, which names it. The keys are spelled out there and
// not derived from the fields, so renaming a field in C++ leaves the document as it is, while
// changing a quoted key changes what scripts read.
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::Preset, cliPresetMembers)

constexpr auto cliSceneMembers = jsonMembers(
    jsonMember("id", &CLIResponse::Scene::id),
    jsonMember("name", &CLIResponse::Scene::name),
    jsonMember("kind", &CLIResponse::Scene::kind),
    jsonMember("softwareOnly", &CLIResponse::Scene::softwareOnly),
    jsonMember("hardwareActionCount", &CLIResponse::Scene::hardwareActionCount),
    jsonMember("hasFallbackAdjustment", &CLIResponse::Scene::hasFallbackAdjustment));
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::Scene, cliSceneMembers)

constexpr auto cliDisplayMembers = jsonMembers(
    jsonMember("id", &CLIResponse::Display::id),
    jsonMember("title", &CLIResponse::Display::title),
    jsonMember("name", &CLIResponse::Display::name),
    jsonMember("identityRawValue", &CLIResponse::Display::identityRawValue),
    jsonMember("hasReliableSerial", &CLIResponse::Display::hasReliableSerial),
    jsonMember("isMain", &CLIResponse::Display::isMain),
    jsonMember("isBuiltin", &CLIResponse::Display::isBuiltin),
    jsonMember("hardwareBrightness", &CLIResponse::Display::hardwareBrightness));
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::Display, cliDisplayMembers)

constexpr auto cliSettingsMembers = jsonMembers(
    jsonMember("schemaVersion", &CLIResponse::Settings::schemaVersion),
    jsonMember("textSize", &CLIResponse::Settings::textSize),
    jsonMember("appearance", &CLIResponse::Settings::appearance),
    jsonSwitchMembers(&CLIResponse::Settings::switches),
    jsonMember("brightnessSyncGroupID", &CLIResponse::Settings::brightnessSyncGroupID),
    jsonMember("brightnessSyncCalibrationCount", &CLIResponse::Settings::brightnessSyncCalibrationCount),
    jsonMember("sceneHotKeyBindingCount", &CLIResponse::Settings::sceneHotKeyBindingCount),
    jsonMember("customPresetCount", &CLIResponse::Settings::customPresetCount),
    jsonMember("customSceneCount", &CLIResponse::Settings::customSceneCount),
    jsonMember("customDisplayGroupCount", &CLIResponse::Settings::customDisplayGroupCount),
    jsonMember("customSetupPresetCount", &CLIResponse::Settings::customSetupPresetCount),
    jsonMember("savedAdjustmentCount", &CLIResponse::Settings::savedAdjustmentCount));
// The switches come from one nested member for which no key is given here. The diagnostics list
// further down takes its switches through the same helper. The other customised things, such as
// presets, scenes and groups, appear as counts and not with their contents.
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::Settings, cliSettingsMembers)

constexpr auto cliDiagnosticDisplayMembers = jsonMembers(
    jsonMember("title", &CLIResponse::DiagnosticDisplay::title),
    jsonMember("name", &CLIResponse::DiagnosticDisplay::name),
    jsonMember("hasReliableSerial", &CLIResponse::DiagnosticDisplay::hasReliableSerial),
    jsonMember("isMain", &CLIResponse::DiagnosticDisplay::isMain),
    jsonMember("isBuiltin", &CLIResponse::DiagnosticDisplay::isBuiltin),
    jsonMember("hardwareBrightness", &CLIResponse::DiagnosticDisplay::hardwareBrightness));
// Has the fields of Display except `id` and `identityRawValue`, so the diagnostics do not give
// those two for a display. Keep that difference when adding a field to either list.
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::DiagnosticDisplay, cliDiagnosticDisplayMembers)

constexpr auto cliDiagnosticsMembers = jsonMembers(
    jsonMember("source", &CLIResponse::Diagnostics::source),
    jsonMember("displayCount", &CLIResponse::Diagnostics::displayCount),
    jsonMember("savedAdjustmentCount", &CLIResponse::Diagnostics::savedAdjustmentCount),
    jsonMember("customPresetCount", &CLIResponse::Diagnostics::customPresetCount),
    jsonMember("customSceneCount", &CLIResponse::Diagnostics::customSceneCount),
    jsonMember("customDisplayGroupCount", &CLIResponse::Diagnostics::customDisplayGroupCount),
    jsonMember("customSetupPresetCount", &CLIResponse::Diagnostics::customSetupPresetCount),
    jsonSwitchMembers(&CLIResponse::Diagnostics::switches),
    jsonMember("brightnessSyncCalibrationCount", &CLIResponse::Diagnostics::brightnessSyncCalibrationCount),
    jsonMember("displays", &CLIResponse::Diagnostics::displays),
    jsonMember("monitorAccess", &CLIResponse::Diagnostics::monitorAccess),
    jsonMember("monitorAccessWorks", &CLIResponse::Diagnostics::monitorAccessWorks, json_members::OnlyWhenTrue{}));
// `monitorAccessWorks` is tagged to be written only when true, so a reader must take a missing key
// as false.
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::Diagnostics, cliDiagnosticsMembers)

constexpr auto cliChangePlanEntryMembers = jsonMembers(
    jsonMember("id", &CLIResponse::ChangePlanEntry::id),
    jsonMember("title", &CLIResponse::ChangePlanEntry::title),
    jsonMember("targetLabel", &CLIResponse::ChangePlanEntry::targetLabel),
    jsonMember("beforeValue", &CLIResponse::ChangePlanEntry::beforeValue),
    jsonMember("afterValue", &CLIResponse::ChangePlanEntry::afterValue),
    jsonMember("controlPath", &CLIResponse::ChangePlanEntry::controlPath),
    jsonMember("risk", &CLIResponse::ChangePlanEntry::risk),
    jsonMember("sideEffectPolicy", &CLIResponse::ChangePlanEntry::sideEffectPolicy),
    jsonMember("recoveryNote", &CLIResponse::ChangePlanEntry::recoveryNote),
    jsonMember("sideEffectNote", &CLIResponse::ChangePlanEntry::sideEffectNote));
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::ChangePlanEntry, cliChangePlanEntryMembers)

constexpr auto cliChangePlanMembers = jsonMembers(
    jsonMember("id", &CLIResponse::ChangePlan::id),
    jsonMember("title", &CLIResponse::ChangePlan::title),
    jsonMember("summary", &CLIResponse::ChangePlan::summary),
    jsonMember("entryCount", &CLIResponse::ChangePlan::entryCount),
    jsonMember("entries", &CLIResponse::ChangePlan::entries));
// `entryCount` is written from its own field and not counted from `entries` here, so whoever fills
// the plan must keep the two equal.
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::ChangePlan, cliChangePlanMembers)

constexpr auto cliAppliedDisplayMembers = jsonMembers(
    jsonMember("id", &CLIResponse::AppliedDisplay::id),
    jsonMember("name", &CLIResponse::AppliedDisplay::name),
    jsonMember("identityRawValue", &CLIResponse::AppliedDisplay::identityRawValue));
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::AppliedDisplay, cliAppliedDisplayMembers)

constexpr auto cliFailedDisplayMembers = jsonMembers(
    jsonMember("id", &CLIResponse::FailedDisplay::id),
    jsonMember("name", &CLIResponse::FailedDisplay::name),
    jsonMember("identityRawValue", &CLIResponse::FailedDisplay::identityRawValue),
    jsonMember("message", &CLIResponse::FailedDisplay::message));
// The keys of an applied display and, after them, the message about the failure, so a reader can
// handle the common part of both lists alike.
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::FailedDisplay, cliFailedDisplayMembers)

constexpr auto cliApplyResultMembers = jsonMembers(
    jsonMember("preset", &CLIResponse::ApplyResult::preset),
    jsonMember("scene", &CLIResponse::ApplyResult::scene),
    jsonMember("applied", &CLIResponse::ApplyResult::applied),
    jsonMember("failed", &CLIResponse::ApplyResult::failed));
ULVO_JSON_WRITTEN_BY_MEMBERS(CLIResponse::ApplyResult, cliApplyResultMembers)
// clang-format on

namespace {

// The "type" of a result that is a list of "items"; nullptr for any other result.
template <typename Case>
constexpr const char* listResultType = nullptr;
// A specialisation like this one makes both writers below treat the result as a list, and its
// payload must then have `items`. Without one the type would run into the static_assert at the end
// of the result writer, so a forgotten entry shows when building.
template <>
constexpr const char* listResultType<CLIResponse::PresetsResult> = "presets";
template <>
constexpr const char* listResultType<CLIResponse::ScenesResult> = "scenes";
template <>
constexpr const char* listResultType<CLIResponse::DisplaysResult> = "displays";

} // namespace

// Takes the variant itself, so that the response writer can assign `response.result` like any
// other member.
void to_json(nlohmann::json& json, const CLIResponse::Result& result) {
    // Starts from an empty object, so nothing that `json` held before can remain beside the new
    // keys.
    json = nlohmann::json::object();
    std::visit(
        [&json](const auto& payload) {
            using Case = std::decay_t<decltype(payload)>;
            // The choice is made at compile time for each payload type. It has to be: an ordinary
            // if would compile every branch for every type, and a settings payload, for instance,
            // is not read through `items`.
            if constexpr (listResultType<Case> != nullptr) {
                json["type"] = listResultType<Case>;
                json["items"] = payload.items;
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
                // Spelled like the command on the command line, unlike "changePlan". Both apply
                // results put their payload under "applied", so only "type" tells a preset from a
                // scene at this level.
                json["type"] = "apply-safe-preset";
                json["applied"] = payload.applied;
            } else if constexpr (std::is_same_v<Case, CLIResponse::ApplySceneResult>) {
                json["type"] = "apply-safe-scene";
                json["applied"] = payload.applied;
            } else {
                // The last branch has no condition of its own. The assertion stops the build when
                // a new alternative is added to the variant without a branch, which would
                // otherwise be handled as a display configuration.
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
    // An empty list leaves the key out altogether; the streaming route below tests the same
    // condition and must go on doing so.
    if (!response.notices.empty()) json["notices"] = response.notices;
}

// Gives the text of a response in the layout asked for. Lists take the streaming route, so their
// size does not decide how large a JSON tree is held in memory; any other result goes through
// to_json above as one tree. A change to the envelope keys in to_json must be made in the
// streaming route too, or lists would differ from the other results.
JSONWriteResult writtenCLIResponse(const CLIResponse& response, JSONLayout layout) {
    return std::visit(
        [&](const auto& payload) {
            using Case = std::decay_t<decltype(payload)>;
            if constexpr (listResultType<Case> != nullptr) {
                // The members in the writer's order: what to_json above gives, item by item.
                JSONStreamWriter writer(layout);
                // nlohmann::json keeps the keys of an object sorted, so the hand-written order has
                // to be alphabetical to match: "command", "notices", "result", "schemaVersion",
                // and inside the result "items" before "type". A new key belongs at its sorted
                // place, not at the end.
                writer.beginObject();
                writer.key("command");
                writer.string(response.command);
                if (!response.notices.empty()) {
                    writer.key("notices");
                    writer.value(nlohmann::json(response.notices));
                }
                writer.key("result");
                writer.beginObject();
                writer.key("items");
                writer.beginArray();
                for (const auto& item : payload.items) {
                    // After a failure the streamed text will not be used, so converting the
                    // remaining items would be wasted work.
                    if (writer.failed()) break;
                    // The JSON tree of an item lives only for this statement, so there is one at a
                    // time and not one for the whole list.
                    writer.value(nlohmann::json(item));
                }
                // The loop may have been left early. The closing calls are made all the same, and
                // the outcome is judged once, after the last of them.
                writer.endArray();
                writer.key("type");
                writer.string(listResultType<Case>);
                writer.endObject();
                writer.key("schemaVersion");
                writer.integer(response.schemaVersion);
                writer.endObject();
                // Only a stream without a failure is returned, taken out of the writer by move.
                // Otherwise the partial text is dropped and control falls to the whole write
                // below, whose result, with its account of the failure, is what the caller gets.
                if (!writer.failed()) return std::move(writer).take();
            }
            // Written whole, which also names the value that has no JSON form.
            return JSONWriter(layout).write(nlohmann::json(response));
        },
        response.result);
}

} // namespace ulvo
