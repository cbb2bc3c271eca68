#include "Services/CLI/Commands/DisplayConfigCommand.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/UnicodeText.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
#include "Services/DesiredState/DisplayDesiredStateFileReader.h"
#include "Services/DesiredState/DisplayDesiredStateParser.h"
#include "Services/DesiredState/DisplayDesiredStatePlanner.h"
#include "Services/DesiredState/DisplayDesiredStateStepKill.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Foundation/TextJoining.h"

namespace ulvo {
namespace DisplayConfigCommand {
namespace {

using ExitCode = CLIExitCode;

constexpr std::string_view actionRequiredText =
    "display-config action is required: plan, drift, apply, or rollback. Local-only; no telemetry.";
constexpr std::string_view selectorOptionsText =
    "display-config uses selectors from display.toml; --display/--all-visible are not supported.";
constexpr std::string_view rollbackFileText =
    "display-config rollback does not read --file; it restores the last successful local G002 apply.";
// Said as the parser says a line it cannot read, line 0 standing for the command line itself.
constexpr std::string_view missingFileText = "display-config requires --file <display.toml>";
constexpr std::string_view missingCollaboratorText =
    "display-config is not available: the command line has no rollback store, preferences store, journal or "
    "gamma controller.";

std::vector<DisplaySnapshot> visibleDisplays(const CLI& cli) {
    const auto& environment = cli.environment();
    return environment.displayProvider->activeCLIDisplays(*environment.brightnessController,
                                                          /*includeHardwareBrightness=*/false);
}

// The displays that take no colour tables, as the gamma controller finds them now.
std::map<DisplayID, std::string> softwareColorUnavailableReasons(const CLI& cli,
                                                                 const std::vector<DisplaySnapshot>& displays) {
    std::map<DisplayID, std::string> reasons;
    const auto& gamma = cli.environment().gammaController;
    if (!gamma) return reasons;
    for (const auto& display : displays) {
        if (auto reason = gamma->softwareColorUnavailableReason(display.id)) {
            reasons.emplace(display.id, std::move(*reason));
        }
    }
    return reasons;
}

// What apply and rollback say when the running interface must do their work and cannot.
CLI::HandOffTexts displayConfigHandOffTexts(const std::string& action) {
    const std::string command = "display-config " + action;
    return {
        .noInterface = command +
                       " needs the running Ulvo: on this display system colour tables last only while the program "
                       "that loaded them runs, so the command line hands the change to Ulvo, and no Ulvo answers",
        .noInterfaceAdvice = "Start Ulvo (run `ulvo`), then run the command again. Nothing was changed.",
        .noAnswer = command + " was handed to the running Ulvo, but no answer came",
        .noAnswerAdvice =
            action == "plan" || action == "drift"
                ? "A plan changes nothing: run the command again."
                : "Whether the change was made is not known: check the displays in Ulvo before you run the command "
                  "again.",
    };
}

// Reasons one after the other: "; " between reasons that are phrases, a space after one that is
// already a sentence ("…then try again. These displays…"), never a stop and a semicolon together.
std::string joinedReasons(const std::vector<std::string>& reasons) {
    std::string text;
    for (const auto& reason : reasons) {
        if (!text.empty()) text += text.ends_with('.') || text.ends_with(':') ? " " : "; ";
        text += reason;
    }
    return text;
}

CLIResponse response(const std::string& action, DisplayDesiredStateCommandResult result) {
    return CLIResponse{.schemaVersion = 1,
                       .command = "display-config " + action,
                       .result = CLIResponse::DisplayConfigResult{std::move(result)}};
}

// The status of an apply or a rollback: the result is always printed; blocked reasons make it 3.
// The command speaks English; a reason the display layer gave in the interface's Korean (a colour
// table the system refused) is said in English too, in the text and in the JSON alike. The journal
// keeps the reasons as they were recorded.
std::int32_t finishChange(const CLI& cli, const std::string& action, DisplayDesiredStateCommandResult result, bool json,
                          const std::string& successText) {
    for (auto& reason : result.blocked) reason = EnglishRuntimeLocalization::translate(reason);
    for (auto& text : result.interrupted) text = EnglishRuntimeLocalization::translate(text);
    for (auto& text : result.warnings) text = EnglishRuntimeLocalization::translate(text);
    if (json) {
        const bool blocked = !result.blocked.empty();
        const auto status = cli.emitJSON(response(action, std::move(result)));
        if (status != rawValue(ExitCode::success)) {
            return status;
        }
        return rawValue(blocked ? ExitCode::failure : ExitCode::success);
    }
    // What was repaired first is said whatever the outcome, beside the outcome, so that standard
    // output keeps its one line.
    for (const auto& text : result.interrupted) {
        cli.writeError("display-config " + action + ": " + text + "\n");
    }
    // Beside the outcome, which they do not change (a journal entry that could not be stored).
    for (const auto& text : result.warnings) {
        cli.writeError("display-config " + action + " warning: " + text + "\n");
    }
    if (!result.blocked.empty()) {
        cli.writeError("display-config " + action + " blocked: " + joinedReasons(result.blocked) + "\n");
        return rawValue(ExitCode::failure);
    }
    cli.writeOutput(successText);
    return rawValue(ExitCode::success);
}

// A plan or a drift writes nothing, so it repairs nothing: the displays an interrupted command
// left are listed as differing (status drift, or planned for a plan) with what their screens show
// unknown, and said one per line (the texts returned).
std::vector<std::string> markInterruptedDisplays(const CLI& cli, DisplayDesiredStatePlan& plan) {
    const auto& store = cli.environment().displayDesiredStateRollbackStore;
    const auto intent = store ? store->loadIntent() : std::nullopt;
    if (!intent) return {};
    DisplayDesiredStatePlanner::markUnknownScreens(plan, *intent);
    return DisplayDesiredStateApplier::interruptedDisplayTexts(*intent);
}

std::int32_t handlePlanOrDrift(const CLI& cli, const std::string& action, const std::optional<std::string>& filePath,
                               bool json) {
    const auto mode = action == "drift" ? DisplayDesiredStatePlan::Mode::drift : DisplayDesiredStatePlan::Mode::plan;
    auto planned = makePlan(cli, filePath, mode, json);
    if (const auto* failure = std::get_if<Failure>(&planned)) {
        return cli.fail(ExitCode::usageError, failure->text(json), json);
    }
    // Where colour tables last only while their program runs, the running Ulvo holds them, and
    // this process would find them held: the interface plans with what it knows. Without one, the
    // plan is made here.
    std::error_code absoluteError;
    const auto absolutePath =
        std::filesystem::absolute(unicode::trimmingWhitespaceAndNewlines(*filePath), absoluteError).string();
    std::vector<std::string> handed{"display-config", action, "--file", absolutePath};
    if (json) {
        handed.emplace_back("--json");
    }
    if (const auto status = cli.handOffSoftwareColor(handed, json, displayConfigHandOffTexts(action), true)) {
        return *status;
    }
    auto& plan = std::get<DisplayDesiredStatePlan>(planned);
    const auto interrupted = markInterruptedDisplays(cli, plan);
    if (json) {
        DisplayDesiredStateCommandResult result;
        result.action = action;
        result.plan = std::move(plan);
        result.interrupted = interrupted;
        return cli.emitJSON(response(action, std::move(result)));
    }
    cli.writeOutput("display-config " + action + ": " + std::to_string(plan.changes.size()) + " target(s), " +
                    (plan.hasChanges()             ? "changes found"
                     : plan.blockedReasons.empty() ? "no drift"
                                                   : "changes blocked") +
                    ". Local-only; no telemetry; zero writes.\n");
    for (const auto& reason : plan.blockedReasons) {
        cli.writeOutput("blocked: " + reason + "\n");
    }
    // Headed by the status the plan gives those displays, the word its JSON carries too.
    const std::string interruptedHead(rawValue(mode == DisplayDesiredStatePlan::Mode::drift
                                                   ? DisplayDesiredStatePlan::Status::drift
                                                   : DisplayDesiredStatePlan::Status::planned));
    for (const auto& text : interrupted) {
        cli.writeOutput(interruptedHead + ": " + text + "\n");
    }
    return rawValue(ExitCode::success);
}

} // namespace

const std::string_view usageText =
    "Ulvo display-config (G002)\n"
    "Usage:\n"
    "  ulvo cli display-config plan --file <display.toml> [--json]\n"
    "  ulvo cli display-config drift --file <display.toml> [--json]\n"
    "  ulvo cli display-config apply --file <display.toml> [--json]\n"
    "  ulvo cli display-config rollback [--json]\n"
    "\n"
    "Local-only: no network, server, or telemetry. plan/drift perform zero writes. apply fails closed unless "
    "rollback data can be captured and only executes safe software desired values. "
    "DDC/input/resolution/HDR/undocumented display API actions are rejected.";

std::optional<DisplayDesiredStateApplier> makeApplier(const CLI& cli) {
    const auto& environment = cli.environment();
    if (!environment.preferencesStore || !environment.displayDesiredStateRollbackStore ||
        !environment.recoveryJournalStore || !environment.gammaController) {
        return std::nullopt;
    }
    return DisplayDesiredStateApplier(environment.preferencesStore, environment.displayDesiredStateRollbackStore,
                                      environment.recoveryJournalStore, environment.gammaController, environment.clock,
                                      killAtStepFromEnvironment());
}

std::vector<std::string> interruptedDisplayTexts(const CLI& cli) {
    const auto& store = cli.environment().displayDesiredStateRollbackStore;
    const auto intent = store ? store->loadIntent() : std::nullopt;
    if (!intent) return {};
    return DisplayDesiredStateApplier::interruptedDisplayTexts(*intent);
}

template <typename Error>
Failure failureOf(const Error& error) {
    return Failure{error.description(EchoTarget::terminal), error.description(EchoTarget::jsonDocument)};
}

std::variant<std::string, Failure> loadData(const std::string& path) {
    auto read = readDisplayDesiredStateFile(path);
    if (auto* error = std::get_if<DisplayDesiredStateFileReadError>(&read)) {
        return failureOf(*error);
    }
    if (auto* error = std::get_if<DisplayDesiredStateParserError>(&read)) {
        return failureOf(*error);
    }
    return std::get<std::string>(std::move(read));
}

std::variant<DisplayDesiredStatePlan, Failure> makePlan(const CLI& cli, const std::optional<std::string>& filePath,
                                                        DisplayDesiredStatePlan::Mode mode, bool json) {
    const auto path = filePath ? unicode::trimmingWhitespaceAndNewlines(*filePath) : std::string();
    if (path.empty()) {
        return failureOf(DisplayDesiredStateParserError::malformedLine(0, std::string(missingFileText)));
    }
    auto data = loadData(path);
    if (auto* failure = std::get_if<Failure>(&data)) {
        return std::move(*failure);
    }
    auto parsed = DisplayDesiredStateParser::production().parseData(std::get<std::string>(data));
    if (const auto* error = std::get_if<DisplayDesiredStateParserError>(&parsed)) {
        return failureOf(*error);
    }
    const auto displays = visibleDisplays(cli);
    const auto preferences = cli.loadPreferences(json);
    auto planned = DisplayDesiredStatePlanner::plan(std::get<DisplayDesiredStateConfig>(parsed), displays, preferences,
                                                    mode, softwareColorUnavailableReasons(cli, displays));
    if (const auto* error = std::get_if<DisplayDesiredStatePlanningError>(&planned)) {
        return failureOf(*error);
    }
    return std::get<DisplayDesiredStatePlan>(std::move(planned));
}

std::int32_t handleApply(const CLI& cli, const std::optional<std::string>& filePath, bool json) {
    auto planned = makePlan(cli, filePath, DisplayDesiredStatePlan::Mode::plan, json);
    if (const auto* failure = std::get_if<Failure>(&planned)) {
        return cli.fail(ExitCode::usageError, failure->text(json), json);
    }
    // The file was read and planned here, so its errors are this process's to report; the
    // interface reads it again by its absolute path (it may run in another folder).
    std::error_code absoluteError;
    const auto absolutePath =
        std::filesystem::absolute(unicode::trimmingWhitespaceAndNewlines(*filePath), absoluteError).string();
    std::vector<std::string> handed{"display-config", "apply", "--file", absolutePath};
    if (json) {
        handed.emplace_back("--json");
    }
    if (const auto status = cli.handOffSoftwareColor(handed, json, displayConfigHandOffTexts("apply"))) {
        return *status;
    }
    const auto applier = makeApplier(cli);
    if (!applier) {
        return cli.fail(ExitCode::failure, missingCollaboratorText, json);
    }
    auto result = applier->apply(std::get<DisplayDesiredStatePlan>(planned), visibleDisplays(cli));
    const auto successText = "display-config apply: applied " + std::to_string(result.applied.size()) +
                             " safe software change(s). Local-only; no telemetry.\n";
    return finishChange(cli, "apply", std::move(result), json, successText);
}

std::vector<std::string> repairInterrupted(const CLI& cli) {
    const auto applier = makeApplier(cli);
    if (!applier) return {};
    auto repaired = applier->repairInterrupted(visibleDisplays(cli));
    if (!repaired) return {};
    std::vector<std::string> texts;
    for (const auto& text : repaired->interrupted) texts.push_back(EnglishRuntimeLocalization::translate(text));
    for (const auto& text : repaired->blocked) texts.push_back(EnglishRuntimeLocalization::translate(text));
    for (const auto& text : repaired->warnings) texts.push_back("warning: " + EnglishRuntimeLocalization::translate(text));
    return texts;
}

std::int32_t handleRollback(const CLI& cli, bool json) {
    std::vector<std::string> handed{"display-config", "rollback"};
    if (json) {
        handed.emplace_back("--json");
    }
    if (const auto status = cli.handOffSoftwareColor(handed, json, displayConfigHandOffTexts("rollback"))) {
        return *status;
    }
    const auto displays = visibleDisplays(cli);
    const auto applier = makeApplier(cli);
    if (!applier) {
        return cli.fail(ExitCode::failure, missingCollaboratorText, json);
    }
    // Read through the command line first: a damaged defaults file is reported here and kept
    // aside, where the rollback store would only find "no record".
    (void)cli.loadPreferences(json);
    auto result = applier->rollback(displays);
    const auto successText = "display-config rollback: restored " + std::to_string(result.rolledBack.size()) +
                             " saved software value(s). Local-only; no telemetry.\n";
    return finishChange(cli, "rollback", std::move(result), json, successText);
}

} // namespace DisplayConfigCommand

std::int32_t CLI::handleDisplayConfig(const std::vector<std::string>& arguments) const {
    using ExitCode = CLIExitCode;
    // The option parser counts "--help" among the unknown options, which would refuse it before
    // the action is looked at; asked for first, it shows the usage like "help" and "-h".
    if (!arguments.empty() && arguments.front() == "--help") {
        writeOutput(DisplayConfigCommand::usageText);
        return rawValue(ExitCode::success);
    }
    const auto parsed = parseOptions(arguments);
    const auto& options = parsed.options;
    const bool json = options.json;
    if (parsed.positionals.empty()) {
        return fail(ExitCode::usageError, DisplayConfigCommand::actionRequiredText, json);
    }
    if (parsed.positionals.size() > 1) {
        const std::vector<std::string> extra(parsed.positionals.begin() + 1, parsed.positionals.end());
        return fail(ExitCode::usageError, "display-config has too many arguments: " + joinedTexts(extra, " "), json);
    }
    if (!parsed.unknown.empty()) {
        return fail(ExitCode::usageError, cliOptionProblemsText(parsed.unknown), json);
    }
    if (options.displaySelector || options.allVisible) {
        return fail(ExitCode::usageError, DisplayConfigCommand::selectorOptionsText, json);
    }

    const auto& action = parsed.positionals.front();
    // Said before anything is read or handed on.
    if ((action == "plan" || action == "drift" || action == "apply") &&
        unicode::trimmingWhitespaceAndNewlines(options.filePath.value_or("")).empty()) {
        const auto missing =
            DisplayDesiredStateParserError::malformedLine(0, std::string(DisplayConfigCommand::missingFileText));
        return fail(ExitCode::usageError,
                    missing.description(json ? EchoTarget::jsonDocument : EchoTarget::terminal), json);
    }
    if (action == "plan" || action == "drift") {
        if (const auto refused = refuseWhenUnavailable(json)) return *refused;
        return DisplayConfigCommand::handlePlanOrDrift(*this, action, options.filePath, json);
    }
    if (action == "apply") {
        if (const auto refused = refuseWhenUnavailable(json)) return *refused;
        return DisplayConfigCommand::handleApply(*this, options.filePath, json);
    }
    if (action == "rollback") {
        if (options.filePath) {
            return fail(ExitCode::usageError, DisplayConfigCommand::rollbackFileText, json);
        }
        if (const auto refused = refuseWhenUnavailable(json)) return *refused;
        return DisplayConfigCommand::handleRollback(*this, json);
    }
    if (action == "help" || action == "-h") {
        writeOutput(DisplayConfigCommand::usageText);
        return rawValue(ExitCode::success);
    }
    return fail(ExitCode::usageError,
                "Unknown display-config action: " + action + ". Use plan, drift, apply, or rollback.", json);
}

} // namespace ulvo
