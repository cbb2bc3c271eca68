#include "Services/CLI/Commands/CLISafeApplyCommands.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "Models/DisplayNameDistinction.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayIdentity.h"
#include "Models/Language.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Services/CLI/Commands/CLIJoinedText.h"
#include "Services/CLI/Commands/CLISafeApplyResolution.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/Preferences/PreferencesStoring.h"

namespace ulvo {
namespace {

using ExitCode = CLI::ExitCode;

constexpr std::string_view automationOffMessage =
    "D-Bus·URL 자동화가 꺼져 있습니다. 설정에서 먼저 켜야 CLI가 저장된 화면 색감을 적용합니다.";
constexpr std::string_view noActiveDisplayMessage = "활성 디스플레이를 찾지 못했습니다.";
constexpr std::string_view notSavedMessage = "설정 저장 잠금을 얻지 못해 적용 결과를 저장하지 않았습니다.";
// Before the store's words for why the save failed. The save runs under a reservation that holds
// every lock it needs, so its failure is no lock: a full disk, a file that could not be written.
constexpr std::string_view notSavedForCauseMessage = "적용 결과를 설정 파일에 저장하지 못했습니다.";
// After the head and the store's words: what became of the screens already written.
constexpr std::string_view setBackMessage = "이미 바꾼 화면은 저장된 색으로 되돌렸습니다.";
constexpr std::string_view notSetBackMessage = "저장된 색으로 되돌리지 못한 화면:";
// Followed by the store's words: which file, what holds it, what to do.
constexpr std::string_view saveUnavailableMessage = "설정을 저장할 수 없어 어떤 디스플레이에도 적용하지 않았습니다.";
constexpr std::string_view sceneHasNoValuesMessage = "이 디스플레이에 적용할 작업 모드 색상값이 없습니다";

// What the two commands say when the running interface must do their work and cannot.
CLI::HandOffTexts safeApplyHandOffTexts(std::string_view word) {
    const std::string command(word);
    return {
        .noInterface = command + "에는 실행 중인 Ulvo가 필요합니다. 이 디스플레이 시스템에서는 화면 색감 표가 그것을 "
                                 "불러온 프로그램이 실행되는 동안만 유지되어 CLI가 변경을 Ulvo에 넘기는데, 응답하는 "
                                 "Ulvo가 없습니다",
        .noInterfaceAdvice = "Ulvo를 실행(ulvo)한 뒤 명령을 다시 실행하세요. 아무것도 바꾸지 않았습니다.",
        .noAnswer = command + " 명령을 실행 중인 Ulvo에 넘겼지만 응답이 없습니다",
        .noAnswerAdvice = "변경이 적용되었는지 알 수 없습니다. Ulvo에서 디스플레이를 확인한 뒤 다시 실행하세요.",
    };
}

// What differs between the preset and the scene command.
struct PresetCommand {
    using Item = DisplayPreset;
    static constexpr std::string_view word = "apply-safe-preset";
    static constexpr std::string_view queryCountMessage =
        "apply-safe-preset에는 프리셋 id 또는 이름이 하나 필요합니다.";
    static constexpr std::string_view missingPrefix = "프리셋을 찾지 못했습니다: ";
    static constexpr std::string_view ambiguousPrefix = "프리셋 이름이 중복됩니다. id를 사용하세요: ";

    static std::vector<Item> searchList(const Preferences& preferences) {
        std::vector<Item> list = DisplayPreset::builtIns();
        list.insert(list.end(), preferences.customPresets.begin(), preferences.customPresets.end());
        return list;
    }
    static AutomationLookupResult<Item> resolve(const std::string& query, const std::vector<Item>& list) {
        return CLISafeApplyResolution::resolvePreset(query, list);
    }
};

struct SceneCommand {
    using Item = DisplayScene;
    static constexpr std::string_view word = "apply-safe-scene";
    static constexpr std::string_view queryCountMessage =
        "apply-safe-scene에는 작업 모드 id 또는 이름이 하나 필요합니다.";
    static constexpr std::string_view missingPrefix = "작업 모드를 찾지 못했습니다: ";
    static constexpr std::string_view ambiguousPrefix = "작업 모드 이름이 중복됩니다. id를 사용하세요: ";

    static std::vector<Item> searchList(const Preferences& preferences) {
        std::vector<Item> list = DisplayScene::builtIns();
        list.insert(list.end(), preferences.customScenes.begin(), preferences.customScenes.end());
        return list;
    }
    static AutomationLookupResult<Item> resolve(const std::string& query, const std::vector<Item>& list) {
        return CLISafeApplyResolution::resolveScene(query, list);
    }
};

template <typename Command>
std::int32_t handleSafeApply(const CLI& cli, const std::vector<std::string>& arguments) {
    using Item = typename Command::Item;
    using Resolution = AutomationLookupResult<Item>;

    const auto parsed = CLI::parseOptions(arguments);
    const bool json = parsed.options.json;
    if (!parsed.unknown.empty()) return cli.fail(ExitCode::usageError, cliOptionProblemsText(parsed.unknown), json);
    if (parsed.options.filePath) {
        return cli.fail(ExitCode::usageError,
                        std::string(Command::word) + " 명령에서는 --file 옵션을 사용할 수 없습니다.", json);
    }
    if (parsed.positionals.size() != 1) return cli.fail(ExitCode::usageError, Command::queryCountMessage, json);
    // Used as typed: an exact id match must not be defeated by trimming.
    const std::string& query = parsed.positionals.front();

    const auto targetChoice = CLISafeApplyResolution::safeApplyTarget(parsed.options, Command::word);
    if (const auto* refusal = std::get_if<std::string>(&targetChoice.value)) {
        return cli.fail(ExitCode::usageError, *refusal, json);
    }
    const auto& target = std::get<AutomationTarget>(targetChoice.value);
    if (const auto refused = cli.refuseWhenUnavailable(json)) return *refused;

    const auto& environment = cli.environment();
    // Settings that cannot be read give the defaults, whose automation switch is off: that is not
    // why the command stops, so the command says what is wrong with the settings instead.
    auto loaded = environment.preferencesStore->loadResult();
    if (loaded.storedSettingsUnreadable) {
        return cli.fail(ExitCode::failure,
                        "저장된 설정을 읽지 못해 " + std::string(Command::word) +
                            "을 실행하지 않았습니다. 아무것도 바꾸지 않았습니다." +
                            (loaded.damageNotice ? " " + *loaded.damageNotice : std::string()),
                        json);
    }
    if (loaded.damageNotice) cli.notice(*loaded.damageNotice, json);
    const Preferences preferences = std::move(loaded.preferences);
    if (!preferences.urlPresetAutomationEnabled) return cli.fail(ExitCode::usageError, automationOffMessage, json);

    const Resolution resolution = Command::resolve(query, Command::searchList(preferences));
    if (std::holds_alternative<typename Resolution::Missing>(resolution.value)) {
        return cli.fail(ExitCode::notFound, std::string(Command::missingPrefix) + query, json);
    }
    if (const auto* ambiguous = std::get_if<typename Resolution::Ambiguous>(&resolution.value)) {
        return cli.fail(
            ExitCode::usageError,
            std::string(Command::ambiguousPrefix) + CLISafeApplyResolution::candidateList(ambiguous->candidates), json);
    }
    const Item& item = std::get<typename Resolution::Success>(resolution.value).match;

    const std::vector<DisplaySnapshot> displays =
        environment.displayProvider->activeCLIDisplays(*environment.brightnessController, true);
    if (displays.empty()) return cli.fail(ExitCode::notFound, noActiveDisplayMessage, json);

    std::vector<DisplaySnapshot> targets;
    if (const auto* display = std::get_if<AutomationTarget::Display>(&target.value)) {
        const DisplayResolution found = CLISafeApplyResolution::resolveDisplay(display->selector, displays);
        if (const auto* ambiguous = std::get_if<DisplayResolution::Ambiguous>(&found.value)) {
            return cli.fail(ExitCode::usageError,
                            "디스플레이 식별자가 중복됩니다. display id를 사용하세요: " +
                                CLISafeApplyResolution::candidateList(ambiguous->candidates),
                            json);
        }
        if (std::holds_alternative<DisplayResolution::Missing>(found.value)) {
            return cli.fail(ExitCode::notFound, "디스플레이를 찾지 못했습니다: " + display->selector, json);
        }
        targets.push_back(std::get<DisplayResolution::Success>(found.value).match);
    } else {
        targets = displays;
    }
    // Everything was checked here; the running interface does the rest where it must.
    std::vector<std::string> handed{std::string(Command::word), query};
    if (const auto* display = std::get_if<AutomationTarget::Display>(&target.value)) {
        handed.insert(handed.end(), {"--display", display->selector});
    } else {
        handed.emplace_back("--all-visible");
    }
    if (json) handed.emplace_back("--json");
    if (const auto status = cli.handOffSoftwareColor(handed, json, safeApplyHandOffTexts(Command::word)))
        return *status;
    return CLISafeApplyCommands::apply(cli, item, targets, displays, preferences, json);
}

// What one pass over the target displays did.
struct ApplyPass {
    std::vector<CLIResponse::AppliedDisplay> applied;
    std::vector<CLIResponse::FailedDisplay> failed;
    std::vector<CLISafeApplyCommands::SavedAdjustment> toSave;
};

using ValuesForIdentity = std::function<std::optional<ColorAdjustment>(const std::string& identityRawValue)>;

// `visibleDisplays` tell apart targets that share a name.
ApplyPass applyToDisplays(const GammaControlling& gamma, const std::vector<DisplaySnapshot>& targets,
                          const std::vector<DisplaySnapshot>& visibleDisplays, bool softwareColorCorrectionEnabled,
                          const ValuesForIdentity& valuesFor) {
    ApplyPass pass;
    for (const auto& display : targets) {
        const std::string identity = DisplayIdentity::of(display).rawValue;
        const std::string name = DisplayNameDistinction::distinctName(display, visibleDisplays);
        const std::optional<ColorAdjustment> chosen = valuesFor(identity);
        if (!chosen) {
            pass.failed.push_back({display.id, name, identity, std::string(sceneHasNoValuesMessage)});
            continue;
        }
        // With correction off the values are kept for later but the screen stays neutral.
        const ColorAdjustment shown = softwareColorCorrectionEnabled ? *chosen : ColorAdjustment{};
        // The controller builds the tables first and holds the gate lock around the write only.
        if (const auto error = gamma.apply(shown, display.id)) {
            pass.failed.push_back({display.id, name, identity, error->description()});
            continue;
        }
        pass.applied.push_back({display.id, name, identity});
        pass.toSave.push_back({display, *chosen});
    }
    return pass;
}

// Writes each display of `written` back to what `preferences` (as loaded before the command
// wrote anything) say it shows: its saved colour, or neutral without one or while software colour
// is off. The names of the displays whose write back failed.
std::vector<std::string> setBackToSaved(const GammaControlling& gamma,
                                        const std::vector<CLISafeApplyCommands::SavedAdjustment>& written,
                                        const std::vector<DisplaySnapshot>& visibleDisplays,
                                        const Preferences& preferences) {
    std::vector<std::string> failed;
    for (const auto& entry : written) {
        const auto decision =
            DisplayAdjustmentKeying::decision(entry.display, visibleDisplays, preferences.displayAdjustments);
        const auto saved = preferences.displayAdjustments.find(decision.storageKey);
        const ColorAdjustment shown =
            preferences.softwareColorCorrectionEnabled && saved != preferences.displayAdjustments.end()
                ? saved->second
                : ColorAdjustment{};
        if (gamma.apply(shown, entry.display.id)) {
            failed.push_back(DisplayNameDistinction::distinctName(entry.display, visibleDisplays));
        }
    }
    return failed;
}

// Each failed display as "<name>: <why>", the why in English like the rest of the text output
// (the JSON result keeps the message as it was recorded).
std::vector<std::string> failedDisplayReasons(const std::vector<CLIResponse::FailedDisplay>& failed) {
    std::vector<std::string> texts;
    for (const auto& display : failed) {
        texts.push_back(display.name + ": " + localizedString(Language::english, display.message));
    }
    return texts;
}

// Saves, then prints the result (or reports the failed save) and returns the status.
// `allAppliedLine` is the text line for a run in which no display failed.
std::int32_t finish(const CLI& cli, const PreferencesWriteReservation& reservation, ApplyPass pass,
                    const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json,
                    const std::string& command, CLIResponse::Result result, std::string_view kindWord,
                    const std::string& allAppliedLine) {
    if (!pass.toSave.empty()) {
        std::string problem;
        const auto saved = reservation.mutateLatest(
            [&](Preferences& latest) { CLISafeApplyCommands::saveAdjustments(latest, pass.toSave, visibleDisplays); },
            &problem);
        if (!saved) {
            // The screens must not show what the next start would not bring back: each written
            // display goes back to its saved colour.
            const auto notSetBack =
                setBackToSaved(*cli.environment().gammaController, pass.toSave, visibleDisplays, preferences);
            std::string message =
                problem.empty() ? std::string(notSavedMessage) : std::string(notSavedForCauseMessage) + " " + problem;
            message += notSetBack.empty()
                           ? std::string(" ") + std::string(setBackMessage)
                           : std::string(" ") + std::string(notSetBackMessage) + " " + cliJoinedText(notSetBack, ", ");
            return cli.fail(ExitCode::failure, message, json);
        }
    }

    const bool anyFailed = !pass.failed.empty();
    if (json) {
        if (const auto status = cli.emitJSON({.command = command, .result = std::move(result)}); status != 0) {
            return status;
        }
    } else if (anyFailed) {
        cli.writeError("Some displays failed: " + cliJoinedText(failedDisplayReasons(pass.failed), "; ") + "\n");
        if (!pass.applied.empty()) {
            cli.writeOutput("Safe " + std::string(kindWord) + " applied to " + std::to_string(pass.applied.size()) +
                            " display(s); " + std::to_string(pass.failed.size()) + " failed.\n");
        }
    } else {
        cli.writeOutput(allAppliedLine);
    }
    return rawValue(anyFailed ? ExitCode::failure : ExitCode::success);
}

// Reserves the save before the first table is written, into `reservation`: a change that could not
// be saved is not made. The refusal's status when it cannot be had, naming the lock file or
// settings file and what holds or spoils it ("the lock was not obtained" alone leaves the user
// guessing); nothing otherwise.
std::optional<std::int32_t> reserveSaveBeforeWriting(const CLI& cli, bool json,
                                                     std::optional<PreferencesWriteReservation>& reservation) {
    std::string problem;
    reservation = cli.environment().preferencesStore->reserveWrite(&problem);
    if (reservation) return std::nullopt;
    return cli.fail(ExitCode::failure, std::string(saveUnavailableMessage) + (problem.empty() ? "" : " " + problem),
                    json);
}

std::string outcomePhrase(bool softwareColorCorrectionEnabled) {
    return softwareColorCorrectionEnabled ? "applied" : "saved (software color correction off; screen kept neutral)";
}

} // namespace

namespace CLISafeApplyCommands {

void saveAdjustments(Preferences& preferences, const std::vector<SavedAdjustment>& adjustments,
                     const std::vector<DisplaySnapshot>& visibleDisplays) {
    // Every key is decided against the record as it was stored, so the order of the displays
    // does not change where any of them is saved.
    const std::map<std::string, ColorAdjustment> existing = preferences.displayAdjustments;
    for (const auto& entry : adjustments) {
        const auto decision = DisplayAdjustmentKeying::decision(entry.display, visibleDisplays, existing);
        preferences.displayAdjustments[decision.storageKey] = entry.adjustment;
    }
}

std::int32_t apply(const CLI& cli, const DisplayPreset& preset, const std::vector<DisplaySnapshot>& targets,
                   const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json) {
    // Every lock the command takes shares the one bound.
    platform::LockWaitBudget lockWait;
    std::optional<PreferencesWriteReservation> reservation;
    if (const auto refused = reserveSaveBeforeWriting(cli, json, reservation)) return *refused;
    const bool correction = preferences.softwareColorCorrectionEnabled;
    ApplyPass pass =
        applyToDisplays(*cli.environment().gammaController, targets, visibleDisplays, correction,
                        [&](const std::string&) { return std::optional<ColorAdjustment>(preset.adjustment); });
    const std::string line = "Safe preset " + outcomePhrase(correction) + ": " + preset.name + " (" +
                             std::to_string(pass.applied.size()) + " display(s))\n";
    CLIResponse::Result result =
        CLIResponse::ApplyPresetResult{CLIResponse::ApplyResult::from(preset, pass.applied, pass.failed)};
    return finish(cli, *reservation, std::move(pass), visibleDisplays, preferences, json, "apply-safe-preset",
                  std::move(result), "preset", line);
}

std::int32_t apply(const CLI& cli, const DisplayScene& scene, const std::vector<DisplaySnapshot>& targets,
                   const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json) {
    platform::LockWaitBudget lockWait;
    std::optional<PreferencesWriteReservation> reservation;
    if (const auto refused = reserveSaveBeforeWriting(cli, json, reservation)) return *refused;
    const bool correction = preferences.softwareColorCorrectionEnabled;
    // The scene's own entry for the display, else its fallback, else nothing for this display.
    ApplyPass pass = applyToDisplays(*cli.environment().gammaController, targets, visibleDisplays, correction,
                                     [&](const std::string& identity) { return scene.adjustment(identity); });
    std::string line = "Safe scene " + outcomePhrase(correction) + ": " + scene.name + " (" +
                       std::to_string(pass.applied.size()) + " display(s)).";
    if (!scene.hardwareActions.empty()) line += " Saved monitor setting changes were ignored.";
    line += "\n";
    CLIResponse::Result result =
        CLIResponse::ApplySceneResult{CLIResponse::ApplyResult::from(scene, pass.applied, pass.failed)};
    return finish(cli, *reservation, std::move(pass), visibleDisplays, preferences, json, "apply-safe-scene",
                  std::move(result), "scene", line);
}

} // namespace CLISafeApplyCommands

std::int32_t CLI::handleApplySafePreset(const std::vector<std::string>& arguments) const {
    return handleSafeApply<PresetCommand>(*this, arguments);
}

std::int32_t CLI::handleApplySafeScene(const std::vector<std::string>& arguments) const {
    return handleSafeApply<SceneCommand>(*this, arguments);
}

} // namespace ulvo
