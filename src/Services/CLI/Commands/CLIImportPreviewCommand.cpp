/*
 * Handles the "preview" command from its arguments to the printed plan. `handlePreview` checks the
 * arguments and passes on a trimmed path; `emitImportPlanPreview` loads the file, then reads the
 * connected displays and the stored preferences; `importPlan` combines the three into a plan. That
 * plan is converted once and printed as JSON or text. A step that fails reports through
 * `CLI::fail` and returns its status, so later steps can rely on what earlier ones established.
 */
#include "Services/CLI/Commands/CLIImportPreviewCommand.h"

#include <cerrno>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/ChangePlans/ChangePlanBuilder.h"
#include "Models/SettingsImport/SettingsImportDisplayMapping.h"
#include "Models/SettingsImport/SettingsImportDraft.h"
#include "Models/SettingsImport/SettingsImportSummary.h"
#include "Models/UnicodeText.h"
#include "Services/CLI/Commands/CLIJoinedText.h"
#include "Services/CLI/Commands/CLITextReports.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Services/SettingsDocument/SettingsFileLoader.h"

namespace ulvo {
namespace {

using ExitCode = CLI::ExitCode;

} // namespace

namespace CLIImportPreviewCommand {

LocalHotKeyImportState localHotKeyState(const Preferences& current) {
    LocalHotKeyImportState state;
    state.sceneHotKeysEnabled = current.sceneHotKeysEnabled;
    state.emergencyRecoveryHotKeyEnabled = current.emergencyRecoveryHotKeyEnabled;
    // Derived from the same combination that is copied below, so label and keys cannot disagree.
    state.emergencyRecoveryHotKeyLabel = current.emergencyRecoveryHotKeyCombination.displayLabel();
    state.emergencyRecoveryHotKeyCombination = current.emergencyRecoveryHotKeyCombination;
    state.brightnessHotKeysEnabled = current.brightnessHotKeysEnabled;
    state.brightnessHotKeyScopeLabel =
        SettingsImportSummary::brightnessHotKeyScopeLabelOf(current.brightnessHotKeyScope);
    return state;
}

// Entries are added in the order they are listed in the plan. With one entry per imported display,
// two displays give five: common settings, mapping summary, the two displays, selection.
DisplayChangePlan importPlan(const Preferences& imported, const std::vector<DisplaySnapshot>& visibleDisplays,
                             const Preferences& current) {
    namespace Builder = ChangePlanBuilder;
    // The summary and the common settings entry must get the same mode, or they would describe
    // different kinds of import.
    constexpr auto mode = SettingsImportMode::fullWithDisplayMapping;
    const auto draft = SettingsImportDraft::fromPreferences(imported);
    // Computed once and passed to each display-related builder, so the summary, the display lines
    // and the selection describe the same mapping.
    const auto mappings = SettingsImportDisplayMapping::defaultMappings(draft, visibleDisplays);

    DisplayChangePlan plan;
    plan.id = "settings-import";
    plan.title = "가져오기 전 미리보기";
    plan.summary = Builder::settingsImportSummary(draft, mode, mappings);
    plan.entries.push_back(Builder::commonSettingsEntry(draft, mode, localHotKeyState(current)));
    plan.entries.push_back(Builder::displayMappingSummaryEntry(draft, mappings));
    for (auto& entry : Builder::displayMappingEntries(draft, mappings)) plan.entries.push_back(std::move(entry));
    plan.entries.push_back(Builder::selectionEntry(draft, mappings, false));
    return plan;
}

// `loaded` holds a read error, a document error or the decoded preferences. Both error branches
// return, and displays and stored settings are read only after the file has decoded.
std::int32_t emitImportPlanPreview(const CLI& cli, const std::string& filePath, bool json,
                                   std::chrono::milliseconds readTimeout) {
    // The reader checks the reported size, reads at most one byte more than the limit, and
    // validates the document exactly as the settings window's import does.
    const SettingsFileLoader::FileAccess access{
        SettingsFileLoader::fileSize, [readTimeout](const std::filesystem::path& path, std::size_t maximumBytes) {
            // The loader passes only a path and a size limit, so the timeout is captured here.
            return SettingsFileLoader::readBoundedWithin(path, maximumBytes, readTimeout);
        }};
    auto loaded = SettingsFileLoader::load(filePath, access);
    if (const auto* readError = std::get_if<SettingsFileReadError>(&loaded)) {
        // Only a file that is not there is "not found"; a folder is the wrong argument, and a file
        // that may not be read or gave no data in time is there but failed.
        auto code = ExitCode::failure;
        // A copy, because the cases below replace or wrap it. For EACCES, "Permission denied"
        // becomes "you may not read it (Permission denied); check its permissions".
        std::string reason = readError->reason;
        switch (readError->error) {
        case ENOENT:
        case ENOTDIR: code = ExitCode::notFound; break;
        case EISDIR:
            code = ExitCode::usageError;
            reason = "it is a folder, not a settings file";
            break;
        case EACCES:
        case EPERM: reason = "you may not read it (" + reason + "); check its permissions"; break;
        default: break;
        }
        return cli.fail(code, "설정 파일을 읽지 못했습니다: " + filePath + " — " + reason, json);
    }
    if (const auto* documentError = std::get_if<SettingsDocumentError>(&loaded)) {
        // Reported without the "wrong format" heading used below, since the size says nothing
        // about the format.
        if (std::holds_alternative<SettingsDocumentError::FileTooLarge>(documentError->value)) {
            return cli.fail(ExitCode::usageError, documentError->errorDescription(), json);
        }
        // The callback returns the text unchanged; the echo target follows the output form,
        // because the message may go into a JSON document or straight to a terminal.
        return cli.fail(ExitCode::usageError,
                        "설정 파일 형식이 올바르지 않습니다: " +
                            documentError->describedWith([](std::string text) { return text; },
                                                         json ? EchoTarget::jsonDocument : EchoTarget::terminal),
                        json);
    }
    // Refers into `loaded`, which must therefore stay alive and unmoved until the plan is built.
    const auto& imported = std::get<Preferences>(loaded);

    const auto& environment = cli.environment();
    const auto displays = environment.displayProvider->activeCLIDisplays(*environment.brightnessController, true);
    // Only read: a repair the store makes while loading is not saved from here.
    const Preferences current = cli.loadPreferences(json);
    const auto plan = CLIResponse::ChangePlan::from(importPlan(imported, displays, current));

    // The status of `emitJSON` is returned as it is, so a failed write is not reported as success.
    if (json) return cli.emitJSON({.command = "preview import-plan", .result = CLIResponse::ChangePlanResult{plan}});
    cli.writeOutput(CLITextReports::importPreview(plan));
    return rawValue(ExitCode::success);
}

} // namespace CLIImportPreviewCommand

// The first check that fails decides the message: given both an extra argument and an unknown
// option, the extra argument is reported.
std::int32_t CLI::handlePreview(const std::vector<std::string>& arguments) const {
    const auto parsed = parseOptions(arguments);
    const bool json = parsed.options.json;
    if (parsed.positionals.empty()) {
        return fail(ExitCode::usageError, "preview 대상이 필요합니다. import-plan을 사용하세요.", json);
    }
    if (parsed.positionals.size() > 1) {
        // Starting at index 1 leaves out the target: "import-plan a b" is quoted as "a b".
        return fail(ExitCode::usageError,
                    "preview 명령 인자가 너무 많습니다: " + cliJoinedText(parsed.positionals, " ", 1), json);
    }
    if (!parsed.unknown.empty()) return fail(ExitCode::usageError, cliOptionProblemsText(parsed.unknown), json);
    if (parsed.options.displaySelector || parsed.options.allVisible) {
        return fail(ExitCode::usageError, "preview import-plan은 --display/--all-visible 옵션을 사용할 수 없습니다.",
                    json);
    }
    const std::string& target = parsed.positionals.front();
    if (target != "import-plan") return fail(ExitCode::usageError, "알 수 없는 preview 대상입니다: " + target, json);
    // A missing option and a path of only whitespace both end up empty and get the same refusal
    // below.
    const std::string path =
        parsed.options.filePath ? unicode::trimmingWhitespaceAndNewlines(*parsed.options.filePath) : std::string();
    if (path.empty()) {
        return fail(ExitCode::usageError, "preview import-plan에는 --file <settings-json> 옵션이 필요합니다.", json);
    }
    // Checked after the arguments, so a mistyped command gets its usage error first, and before
    // any file or display is read.
    if (const auto refused = refuseWhenUnavailable(json)) return *refused;
    return CLIImportPreviewCommand::emitImportPlanPreview(*this, path, json);
}

} // namespace ulvo
