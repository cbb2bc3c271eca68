/*
 * Formats response records as plain text and returns the strings, leaving printing to the caller.
 * Each public function gathers its lines, heading first, and passes them to joinedLines, which
 * alone adds the line feeds, so the lines themselves are written without one. The settings and
 * diagnostics reports share switchLine and customCounts, so a change to either helper alters both
 * reports.
 */
#include "Services/CLI/Commands/CLITextReports.h"

#include "Models/Preferences/Preferences.h"

namespace ulvo::CLITextReports {
namespace {

// displayList spells the same dot inside its own " · selector: " literal, so a change here has to
// be repeated there.
constexpr const char* reportSeparator = " · ";

const char* onOffText(bool value) {
    return value ? "on" : "off";
}

// "- auto apply: on"
std::string switchLine(const char* label, const PreferenceSwitchValues& switches, bool Preferences::*member) {
    // The member pointer serves as a key telling isOn which switch to look up; no Preferences
    // object is involved. Starting from a std::string is needed because two character pointers
    // can't be added.
    return std::string("- ") + label + ": " + onOffText(switches.isOn(member));
}

// Every line gets a line feed, the last one too: "Presets:" and "- a" become "Presets:\n- a\n". An
// empty vector gives an empty text.
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The order must match the label "custom presets/scenes/groups/setup" used by both callers: 2, 1,
// 0 and 3 read "2/1/0/3". All four parameters have one type, so the compiler won't notice swapped
// arguments.
std::string customCounts(std::int64_t presets, std::int64_t scenes, std::int64_t groups, std::int64_t setups) {
    return std::to_string(presets) + "/" + std::to_string(scenes) + "/" + std::to_string(groups) + "/" +
           std::to_string(setups);
}

} // namespace

std::string presetList(const std::vector<CLIResponse::Preset>& presets) {
    // The heading is in place before the loop, so an empty list still yields "Presets:" on a line
    // of its own.
    std::vector<std::string> lines{"Presets:"};
    for (const auto& preset : presets)
        lines.push_back("- " + preset.id + reportSeparator + preset.name + reportSeparator + preset.kind);
    return joinedLines(lines);
}

std::string sceneList(const std::vector<CLIResponse::Scene>& scenes) {
    std::vector<std::string> lines{"Scenes:"};
    for (const auto& scene : scenes) {
        // The parentheses around the conditional are required: + binds tighter than ?:, and
        // without them the whole joined string would become the condition.
        lines.push_back("- " + scene.id + reportSeparator + scene.name + reportSeparator + scene.kind +
                        reportSeparator +
                        (scene.softwareOnly ? "software-only" : "saved hardware actions present (not executed)"));
    }
    return joinedLines(lines);
}

std::string displayList(const std::vector<CLIResponse::Display>& displays) {
    std::vector<std::string> lines{"Displays:"};
    for (const auto& display : displays) {
        // Either value on this line can be typed back as a selector: resolveDisplay tries the
        // number first, then the identity.
        lines.push_back("- " + std::to_string(display.id) + reportSeparator + display.title +
                        " · selector: " + display.identityRawValue);
    }
    return joinedLines(lines);
}

std::string settingsSummary(const CLIResponse::Settings& settings) {
    return joinedLines({
        "Settings:",
        "- schema: " + std::to_string(settings.schemaVersion),
        "- text size: " + settings.textSize,
        "- appearance: " + settings.appearance,
        switchLine("auto apply", settings.switches, &Preferences::autoApplyEnabled),
        switchLine("software color correction", settings.switches, &Preferences::softwareColorCorrectionEnabled),
        switchLine("brightness sync", settings.switches, &Preferences::brightnessSyncEnabled),
        "- brightness sync calibration offsets: " + std::to_string(settings.brightnessSyncCalibrationCount),
        switchLine("scene hotkeys", settings.switches, &Preferences::sceneHotKeysEnabled),
        "- saved display adjustments: " + std::to_string(settings.savedAdjustmentCount),
        "- custom presets/scenes/groups/setup: " + customCounts(settings.customPresetCount, settings.customSceneCount,
                                                                settings.customDisplayGroupCount,
                                                                settings.customSetupPresetCount),
    });
}

std::string diagnosticsSummary(const CLIResponse::Diagnostics& diagnostics) {
    // Kept in a named vector, unlike the settings lines, because one more line may be appended
    // below before joining.
    auto lines = std::vector<std::string>{
        "Diagnostics (CLI read-only):",
        "- source: " + diagnostics.source,
        "- displays: " + std::to_string(diagnostics.displayCount),
        "- saved display adjustments: " + std::to_string(diagnostics.savedAdjustmentCount),
        "- custom presets/scenes/groups/setup: " +
            customCounts(diagnostics.customPresetCount, diagnostics.customSceneCount,
                         diagnostics.customDisplayGroupCount, diagnostics.customSetupPresetCount),
        switchLine("auto apply", diagnostics.switches, &Preferences::autoApplyEnabled),
        switchLine("software color correction", diagnostics.switches, &Preferences::softwareColorCorrectionEnabled),
        switchLine("brightness sync", diagnostics.switches, &Preferences::brightnessSyncEnabled),
        "- brightness sync calibration offsets: " + std::to_string(diagnostics.brightnessSyncCalibrationCount),
        switchLine("scene hotkeys", diagnostics.switches, &Preferences::sceneHotKeysEnabled),
    };
    // The text in monitorAccess takes precedence, and monitorAccessWorks is looked at only when
    // there is none. At most one access line is added; when neither test holds, the report ends
    // with the scene hotkeys line.
    if (diagnostics.monitorAccess) {
        lines.push_back("- monitor access: " + *diagnostics.monitorAccess);
    } else if (diagnostics.monitorAccessWorks) {
        lines.push_back("- monitor access: works (this user may open the monitors' I2C buses)");
    }
    return joinedLines(lines);
}

// The closing sentence is fixed text, not something checked here, so it stays true only while the
// command printing this preview neither saves settings nor calls display functions.
std::string importPreview(const CLIResponse::ChangePlan& plan) {
    return joinedLines({
        "Settings import preview:",
        "- " + plan.title,
        "- " + plan.summary,
        "- entries: " + std::to_string(plan.entryCount),
        "This preview command saved no settings and called no display APIs.",
    });
}

} // namespace ulvo::CLITextReports
