#include "Services/CLI/Commands/CLIListCommands.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/DisplayNameDistinction.h"
#include "Models/DisplayIdentity.h"
#include "Models/HardwareAccessMessage.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Services/CLI/Commands/CLIJoinedText.h"
#include "Services/CLI/Commands/CLITextReports.h"
#include "Services/CLI/Commands/DisplayConfigCommand.h"
#include "Services/Preferences/PreferencesStoring.h"

namespace ulvo {
namespace {

using ExitCode = CLI::ExitCode;

// The stored preferences for a command that shows them, or the status it ends with.
struct StoredPreferencesRead {
    std::optional<Preferences> preferences;
    std::int32_t status = 0;
};

// As CLI::loadPreferences, except where the stored settings could not be read at all:
// the defaults the store gives then are not what is stored, so instead of showing them the
// command says so on standard output (text mode; `reportTitle` heads the line as it heads the
// report), reports the failure, naming the file and what to do, and ends with status 3.
// `listsShown` (unless null) names the only lists of saved records the command shows.
StoredPreferencesRead storedPreferences(const CLI& cli, bool json, std::string_view reportTitle,
                                        const std::vector<std::string>* listsShown = nullptr) {
    // Only the record is used; a repair made while loading is not saved from here, and nothing
    // else of the stored settings is read after it.
    auto& store = *cli.environment().preferencesStore;
    auto loaded = listsShown ? store.loadListsOnce(*listsShown) : store.loadResultOnce();
    if (!loaded.storedSettingsUnreadable) {
        // Beside the report, in the report's English; the refusal below keeps its Korean head's language.
        if (loaded.damageNotice) cli.notice(EnglishRuntimeLocalization::translate(*loaded.damageNotice), json);
        return {std::move(loaded.preferences), rawValue(ExitCode::success)};
    }
    if (!json) {
        cli.writeOutput(std::string(reportTitle) + ": not shown, because the stored settings could not be read.\n");
    }
    std::string message = "저장된 설정을 읽지 못해 보여 주지 않았습니다.";
    if (loaded.damageNotice) message += " " + *loaded.damageNotice;
    return {std::nullopt, cli.fail(ExitCode::failure, message, json)};
}

std::vector<DisplaySnapshot> activeDisplays(const CLI& cli, bool includeHardwareBrightness) {
    const auto& environment = cli.environment();
    return environment.displayProvider->activeCLIDisplays(*environment.brightnessController, includeHardwareBrightness);
}

// A command that shows the displays writes nothing, so it repairs nothing: the displays an
// interrupted command left with screens apart from their saved values are said beside the answer.
void noticeInterruptedDisplays(const CLI& cli, bool json) {
    for (auto& text : DisplayConfigCommand::interruptedDisplayTexts(cli)) cli.notice(std::move(text), json);
}

// The argument checks shared by "list" and "read", in the order users meet them: the target,
// extra arguments, unknown options, options these commands do not take. On success the one
// target; otherwise the status after the failure has been reported.
struct TargetChoice {
    std::optional<std::string> target;
    std::int32_t status = 0;
};

TargetChoice chooseTarget(const CLI& cli, const CLI::ParsedArguments& parsed, const std::string& command,
                          const std::string& targetsHint) {
    const bool json = parsed.options.json;
    if (parsed.positionals.empty()) {
        return {std::nullopt,
                cli.fail(ExitCode::usageError,
                         command + " 대상이 필요합니다. " + targetsHint + " 중 하나를 사용하세요.", json)};
    }
    if (parsed.positionals.size() > 1) {
        return {std::nullopt,
                cli.fail(ExitCode::usageError,
                         command + " 명령 인자가 너무 많습니다: " + cliJoinedText(parsed.positionals, " ", 1), json)};
    }
    if (!parsed.unknown.empty()) {
        return {std::nullopt, cli.fail(ExitCode::usageError, cliOptionProblemsText(parsed.unknown), json)};
    }
    const auto& options = parsed.options;
    if (options.displaySelector || options.allVisible || options.filePath) {
        return {std::nullopt,
                cli.fail(ExitCode::usageError,
                         command + " 명령에서는 --display/--all-visible/--file 옵션을 사용할 수 없습니다.", json)};
    }
    return {parsed.positionals.front(), 0};
}

std::int32_t emitText(const CLI& cli, const std::string& text) {
    cli.writeOutput(text);
    return rawValue(ExitCode::success);
}

} // namespace

namespace CLIListCommands {

// The list shows one kind of record of the whole stored settings: the other lists are only checked
// while the record is read, and the record goes once the answer's items are built from it, so
// that a large saved suite's memory is reused for the answer rather than held beside it.
std::int32_t emitPresetList(const CLI& cli, bool json) {
    const std::vector<std::string> listsShown{"customPresets"};
    auto stored = storedPreferences(cli, json, "Presets", &listsShown);
    if (!stored.preferences) return stored.status;
    const auto& builtIns = DisplayPreset::builtIns();
    const auto& customPresets = stored.preferences->customPresets;
    std::vector<CLIResponse::Preset> items;
    items.reserve(builtIns.size() + customPresets.size());
    for (const auto& preset : builtIns) items.push_back(CLIResponse::Preset::from(preset));
    for (const auto& preset : customPresets) items.push_back(CLIResponse::Preset::from(preset));
    // The records shown are not needed once the answer holds them.
    stored.preferences.reset();
    if (json) return cli.emitJSON({.command = "list presets", .result = CLIResponse::PresetsResult{std::move(items)}});
    return emitText(cli, CLITextReports::presetList(items));
}

std::int32_t emitSceneList(const CLI& cli, bool json) {
    const std::vector<std::string> listsShown{"customScenes"};
    auto stored = storedPreferences(cli, json, "Scenes", &listsShown);
    if (!stored.preferences) return stored.status;
    const auto& builtIns = DisplayScene::builtIns();
    const auto& customScenes = stored.preferences->customScenes;
    std::vector<CLIResponse::Scene> items;
    items.reserve(builtIns.size() + customScenes.size());
    for (const auto& scene : builtIns) items.push_back(CLIResponse::Scene::from(scene));
    for (const auto& scene : customScenes) items.push_back(CLIResponse::Scene::from(scene));
    // The records shown are not needed once the answer holds them.
    stored.preferences.reset();
    if (json) return cli.emitJSON({.command = "list scenes", .result = CLIResponse::ScenesResult{std::move(items)}});
    return emitText(cli, CLITextReports::sceneList(items));
}

std::int32_t emitDisplayList(const CLI& cli, bool json) {
    std::vector<CLIResponse::Display> items;
    const auto displays = activeDisplays(cli, true);
    noticeInterruptedDisplays(cli, json);
    for (const auto& snapshot : displays) {
        auto item = CLIResponse::Display::from(snapshot);
        // Two displays of one name are listed apart; the selector stays the stored identity.
        item.name = DisplayNameDistinction::distinctName(snapshot, displays);
        item.title = snapshot.title(Language::english, item.name);
        items.push_back(std::move(item));
    }
    if (json)
        return cli.emitJSON({.command = "list displays", .result = CLIResponse::DisplaysResult{std::move(items)}});
    return emitText(cli, CLITextReports::displayList(items));
}

std::int32_t emitSettingsSummary(const CLI& cli, bool json) {
    const auto stored = storedPreferences(cli, json, "Settings");
    if (!stored.preferences) return stored.status;
    const auto settings = CLIResponse::Settings::from(*stored.preferences);
    if (json) return cli.emitJSON({.command = "read settings", .result = CLIResponse::SettingsResult{settings}});
    return emitText(cli, CLITextReports::settingsSummary(settings));
}

std::int32_t emitDiagnosticsSummary(const CLI& cli, bool json) {
    const auto stored = storedPreferences(cli, json, "Diagnostics (CLI read-only)");
    if (!stored.preferences) return stored.status;
    const Preferences& preferences = *stored.preferences;
    std::vector<CLIResponse::DiagnosticDisplay> displays;
    std::size_t position = 0;
    bool hasMonitor = false;
    noticeInterruptedDisplays(cli, json);
    for (const auto& snapshot : activeDisplays(cli, false)) {
        hasMonitor = hasMonitor || !snapshot.isBuiltin;
        const std::string placeholder = "Display " + std::to_string(++position);
        displays.push_back({
            .title = placeholder,
            .name = placeholder,
            .hasReliableSerial = DisplayIdentity::of(snapshot).hasReliableSerial,
            .isMain = snapshot.isMain,
            .isBuiltin = snapshot.isBuiltin,
            .hardwareBrightness = std::nullopt,
        });
    }
    auto diagnostics = CLIResponse::Diagnostics::from(preferences, std::move(displays));
    // Only a monitor is reached over the I2C buses: a laptop panel alone needs none of them.
    const auto& monitorAccessProblem = cli.environment().monitorAccessProblem;
    if (hasMonitor && monitorAccessProblem) {
        if (const auto problem = monitorAccessProblem()) {
            diagnostics.monitorAccess = EnglishRuntimeLocalization::translate(hardwareAccessMessage(*problem));
        } else {
            diagnostics.monitorAccessWorks = true;
        }
    }
    if (json) {
        return cli.emitJSON({.command = "read diagnostics", .result = CLIResponse::DiagnosticsResult{diagnostics}});
    }
    return emitText(cli, CLITextReports::diagnosticsSummary(diagnostics));
}

} // namespace CLIListCommands

std::int32_t CLI::handleList(const std::vector<std::string>& arguments) const {
    const auto parsed = parseOptions(arguments);
    const auto choice = chooseTarget(*this, parsed, "list", "presets, scenes, displays");
    if (!choice.target) return choice.status;
    const bool json = parsed.options.json;
    const std::string& target = *choice.target;
    if (target != "presets" && target != "scenes" && target != "displays")
        return fail(ExitCode::usageError, "알 수 없는 list 대상입니다: " + target, json);
    if (const auto refused = refuseWhenUnavailable(json)) return *refused;
    if (target == "presets") return CLIListCommands::emitPresetList(*this, json);
    if (target == "scenes") return CLIListCommands::emitSceneList(*this, json);
    return CLIListCommands::emitDisplayList(*this, json);
}

std::int32_t CLI::handleRead(const std::vector<std::string>& arguments) const {
    const auto parsed = parseOptions(arguments);
    const auto choice = chooseTarget(*this, parsed, "read", "settings, displays, diagnostics");
    if (!choice.target) return choice.status;
    const bool json = parsed.options.json;
    const std::string& target = *choice.target;
    if (target != "settings" && target != "displays" && target != "diagnostics")
        return fail(ExitCode::usageError, "알 수 없는 read 대상입니다: " + target, json);
    if (const auto refused = refuseWhenUnavailable(json)) return *refused;
    if (target == "settings") return CLIListCommands::emitSettingsSummary(*this, json);
    if (target == "displays") return CLIListCommands::emitDisplayList(*this, json);
    return CLIListCommands::emitDiagnosticsSummary(*this, json);
}

} // namespace ulvo
