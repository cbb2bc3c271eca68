#include "Services/CLI/Commands/CLISafeApplyCommands.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "Models/DisplayNameDistinction.h"
#include "Models/DisplayIdentity.h"
#include "Models/Language.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Services/CLI/Commands/CLIJoinedText.h"
#include "Services/CLI/Commands/CLISafeApplyResolution.h"
#include "Services/CLI/Commands/DisplayConfigCommand.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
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
// Refusals before the first table; the cause follows each.
constexpr std::string_view applyLockUnavailableMessage =
    "다른 명령이 화면 색 변경 잠금을 쥐고 있어 어떤 디스플레이에도 적용하지 않았습니다.";
constexpr std::string_view interruptedUnrepairedMessage =
    "중단된 명령이 남긴 화면을 저장된 색으로 되돌리지 못해 어떤 디스플레이에도 적용하지 않았습니다.";
constexpr std::string_view intentUnavailableMessage =
    "적용하기 전에 무엇을 바꿀지 기록하지 못해 어떤 디스플레이에도 적용하지 않았습니다.";
// After the command word.
constexpr std::string_view missingCollaboratorMessage =
    "을 실행할 수 없습니다: 명령줄에 설정 저장소, 복구 기록, 기록 저장소 또는 감마 컨트롤러가 없습니다.";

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
    if (loaded.damageNotice) cli.notice(EnglishRuntimeLocalization::translate(*loaded.damageNotice), json);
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

using SafeApplyOutcome = DisplayDesiredStateApplier::SafeApplyOutcome;
using ValuesForIdentity = std::function<std::optional<ColorAdjustment>(const std::string& identityRawValue)>;

// What one apply did to the target displays, in target order.
struct ApplyPass {
    std::vector<CLIResponse::AppliedDisplay> applied;
    std::vector<CLIResponse::FailedDisplay> failed;
};

// The refusals before the first table, each a Korean head and then the store's words for the cause
// (which file, what holds it, what to do) in Korean too, as the other refusals of these commands:
// one sentence in two languages would read as two messages.
std::string refusalText(const SafeApplyOutcome& outcome) {
    std::string head;
    switch (outcome.refusal) {
    case SafeApplyOutcome::Refusal::applyLock: head = applyLockUnavailableMessage; break;
    case SafeApplyOutcome::Refusal::preferences: head = saveUnavailableMessage; break;
    case SafeApplyOutcome::Refusal::interrupted: head = interruptedUnrepairedMessage; break;
    case SafeApplyOutcome::Refusal::intent: head = intentUnavailableMessage; break;
    case SafeApplyOutcome::Refusal::none: break;
    }
    return outcome.refusalCause.empty() ? head : head + " " + outcome.refusalCause;
}

// Each failed display's reason on a line of its own, "<name>: <why>", the why in English like the
// rest of the text output (the JSON result keeps the message as it was recorded).
std::string failedDisplayReasonLines(const std::vector<CLIResponse::FailedDisplay>& failed) {
    std::string lines;
    for (const auto& display : failed) {
        lines += display.name + ": " + localizedString(Language::english, display.message) + "\n";
    }
    return lines;
}

std::vector<std::string> failedDisplayNames(const std::vector<CLIResponse::FailedDisplay>& failed) {
    std::vector<std::string> names;
    for (const auto& display : failed) names.push_back(display.name);
    return names;
}

// Writes the targets that have values through the applier (which records what it is about to
// write first, so that a kill at any step is repaired by the next command), then prints the result
// (or reports the refusal or the failed save) and returns the status. `allAppliedLine` is the text
// line for a run in which no display failed; `makeResult` builds the JSON result of the pass.
std::int32_t applyAndReport(const CLI& cli, DisplayDesiredStateIntent::Action action,
                            const std::vector<DisplaySnapshot>& targets,
                            const std::vector<DisplaySnapshot>& visibleDisplays, bool softwareColorCorrectionEnabled,
                            const ValuesForIdentity& valuesFor, bool json, std::string_view kindWord,
                            const std::function<std::string(std::size_t appliedCount)>& allAppliedLine,
                            const std::function<CLIResponse::Result(const ApplyPass&)>& makeResult) {
    const std::string command = commandName(action);
    const auto applier = DisplayConfigCommand::makeApplier(cli);
    if (!applier) return cli.fail(ExitCode::failure, command + std::string(missingCollaboratorMessage), json);

    // The displays with values go to the applier; one without is a failure of its own.
    std::vector<DisplayDesiredStateApplier::SafeApplyTarget> written;
    std::vector<std::optional<std::string>> noValues;
    for (const auto& display : targets) {
        const std::string name = DisplayNameDistinction::distinctName(display, visibleDisplays);
        if (const auto chosen = valuesFor(DisplayIdentity::of(display).rawValue)) {
            written.push_back({display, name, *chosen});
            noValues.emplace_back();
        } else {
            noValues.emplace_back(std::string(sceneHasNoValuesMessage));
        }
    }
    const auto outcome = applier->applySafe(action, written, softwareColorCorrectionEnabled, visibleDisplays);

    // What the repair of an interrupted command did is said whatever the outcome, beside it.
    for (const auto& text : outcome.repaired) {
        cli.notice(command + ": " + EnglishRuntimeLocalization::translate(text), json);
    }
    for (const auto& text : outcome.warnings) {
        cli.notice(command + " warning: " + EnglishRuntimeLocalization::translate(text), json);
    }
    if (outcome.refusal != SafeApplyOutcome::Refusal::none) {
        return cli.fail(ExitCode::failure, refusalText(outcome), json);
    }
    if (outcome.notSavedCause) {
        // The save runs with every lock held, so a cause it gives is no lock (a full disk, a file
        // that could not be written); the lock's words are for a failure without one.
        std::string message = outcome.notSavedCause->empty()
                                  ? std::string(notSavedMessage)
                                  : std::string(notSavedForCauseMessage) + " " + *outcome.notSavedCause;
        message += outcome.notSetBack.empty()
                       ? " " + std::string(setBackMessage)
                       : " " + std::string(notSetBackMessage) + " " + cliJoinedText(outcome.notSetBack, ", ");
        return cli.fail(ExitCode::failure, message, json);
    }

    ApplyPass pass;
    std::size_t writtenIndex = 0;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const auto& display = targets[index];
        const std::string identity = DisplayIdentity::of(display).rawValue;
        const std::string name = DisplayNameDistinction::distinctName(display, visibleDisplays);
        if (noValues[index]) {
            pass.failed.push_back({display.id, name, identity, *noValues[index]});
            continue;
        }
        const auto& error = outcome.writeErrors.at(writtenIndex++);
        if (error) {
            pass.failed.push_back({display.id, name, identity, error->description()});
        } else {
            pass.applied.push_back({display.id, name, identity});
        }
    }

    const bool anyFailed = !pass.failed.empty();
    if (json) {
        if (const auto status = cli.emitJSON({.command = command, .result = makeResult(pass)}); status != 0) {
            return status;
        }
    } else if (anyFailed) {
        // The line scripts read names the failed displays; each reason follows on a line of its own.
        cli.writeError("Some displays failed: " + cliJoinedText(failedDisplayNames(pass.failed), ", ") + "\n" +
                       failedDisplayReasonLines(pass.failed));
        if (!pass.applied.empty()) {
            cli.writeOutput("Safe " + std::string(kindWord) + " applied to " + std::to_string(pass.applied.size()) +
                            " display(s); " + std::to_string(pass.failed.size()) + " failed.\n");
        }
    } else {
        cli.writeOutput(allAppliedLine(pass.applied.size()));
    }
    return rawValue(anyFailed ? ExitCode::failure : ExitCode::success);
}

std::string outcomePhrase(bool softwareColorCorrectionEnabled) {
    return softwareColorCorrectionEnabled ? "applied" : "saved (software color correction off; screen kept neutral)";
}

} // namespace

namespace CLISafeApplyCommands {

std::int32_t apply(const CLI& cli, const DisplayPreset& preset, const std::vector<DisplaySnapshot>& targets,
                   const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json) {
    const bool correction = preferences.softwareColorCorrectionEnabled;
    return applyAndReport(
        cli, DisplayDesiredStateIntent::Action::safePreset, targets, visibleDisplays, correction,
        [&](const std::string&) { return std::optional<ColorAdjustment>(preset.adjustment); }, json, "preset",
        [&](std::size_t count) {
            return "Safe preset " + outcomePhrase(correction) + ": " + preset.name + " (" + std::to_string(count) +
                   " display(s))\n";
        },
        [&](const ApplyPass& pass) -> CLIResponse::Result {
            return CLIResponse::ApplyPresetResult{CLIResponse::ApplyResult::from(preset, pass.applied, pass.failed)};
        });
}

std::int32_t apply(const CLI& cli, const DisplayScene& scene, const std::vector<DisplaySnapshot>& targets,
                   const std::vector<DisplaySnapshot>& visibleDisplays, const Preferences& preferences, bool json) {
    const bool correction = preferences.softwareColorCorrectionEnabled;
    // The scene's own entry for the display, else its fallback, else nothing for this display.
    return applyAndReport(
        cli, DisplayDesiredStateIntent::Action::safeScene, targets, visibleDisplays, correction,
        [&](const std::string& identity) { return scene.adjustment(identity); }, json, "scene",
        [&](std::size_t count) {
            std::string line = "Safe scene " + outcomePhrase(correction) + ": " + scene.name + " (" +
                               std::to_string(count) + " display(s)).";
            if (!scene.hardwareActions.empty()) line += " Saved monitor setting changes were ignored.";
            return line + "\n";
        },
        [&](const ApplyPass& pass) -> CLIResponse::Result {
            return CLIResponse::ApplySceneResult{CLIResponse::ApplyResult::from(scene, pass.applied, pass.failed)};
        });
}

} // namespace CLISafeApplyCommands

std::int32_t CLI::handleApplySafePreset(const std::vector<std::string>& arguments) const {
    return handleSafeApply<PresetCommand>(*this, arguments);
}

std::int32_t CLI::handleApplySafeScene(const std::vector<std::string>& arguments) const {
    return handleSafeApply<SceneCommand>(*this, arguments);
}

} // namespace ulvo
