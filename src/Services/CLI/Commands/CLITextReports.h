#pragma once

#include <string>
#include <vector>

#include "Models/CLI/CLIResponse.h"

namespace ulvo {

// The plain-text forms of the read-only reports: a header line, one line per item or value,
// joined by line feeds and ended by one. Items are separated by " · " (U+00B7 between spaces);
// flags read "on" or "off". The texts are fixed English, never localised, since scripts read
// them too.
namespace CLITextReports {

// "Presets:", then "- id · name · kind" per preset.
std::string presetList(const std::vector<CLIResponse::Preset>& presets);

// "Scenes:", then "- id · name · kind · software-only" (or the note that saved hardware actions
// are present and not executed) per scene.
std::string sceneList(const std::vector<CLIResponse::Scene>& scenes);

// "Displays:", then "- number · title · selector: identity" per display; the identity is what
// the apply commands accept.
std::string displayList(const std::vector<CLIResponse::Display>& displays);

// "Settings:" and ten value lines.
std::string settingsSummary(const CLIResponse::Settings& settings);

// "Diagnostics (CLI read-only):" and nine value lines, then "- monitor access: " and its words
// when monitors cannot be reached for access; the per-display records are left to the JSON form.
std::string diagnosticsSummary(const CLIResponse::Diagnostics& diagnostics);

// "Settings import preview:", the plan's title, its summary, its entry count and the note that
// nothing was saved; always five lines, the entries are left to the JSON form.
std::string importPreview(const CLIResponse::ChangePlan& plan);

} // namespace CLITextReports
} // namespace ulvo
