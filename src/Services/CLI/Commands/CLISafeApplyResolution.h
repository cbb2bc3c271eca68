#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Models/Automation/AutomationLookupResult.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Automation/AutomationTarget.h"
#include "Services/CLI/CLIOptions.h"

namespace ulvo {

// A name looked up on the command line finds what an automation request naming it finds.
using PresetResolution = AutomationLookupResult<DisplayPreset>;
using SceneResolution = AutomationLookupResult<DisplayScene>;
using DisplayResolution = AutomationLookupResult<DisplaySnapshot>;

// The target of a safe apply, or the refusal to print (always a usage error).
struct CLISafeApplyTargetChoice {
    std::variant<AutomationTarget, std::string> value;
    bool operator==(const CLISafeApplyTargetChoice&) const = default;
};

namespace CLISafeApplyResolution {

// Texts trimmed of white space and line breaks and lower-cased (locale-independent, full
// Unicode), the form in which names are compared.
std::string normalizedName(std::string_view text);

// The first entry whose id equals `query` exactly wins; otherwise every entry whose normalised
// name equals the normalised query, in list order. Search lists hold the built-ins first, so a
// custom entry reusing a built-in id is never reached by that id.
PresetResolution resolvePreset(const std::string& query, const std::vector<DisplayPreset>& presets);
SceneResolution resolveScene(const std::string& query, const std::vector<DisplayScene>& scenes);

// The first display whose number, in decimal, equals `selector`; otherwise every display whose
// identity raw value equals it (look-alikes without serial numbers share one, so more than one
// is ambiguous and the user must give the number).
DisplayResolution resolveDisplay(const std::string& selector, const std::vector<DisplaySnapshot>& displays);

// `--display` (trimmed; only white space counts as none) or `--all-visible`, never both, never
// neither. `command` is the command word the refusal names.
CLISafeApplyTargetChoice safeApplyTarget(const CLIOptions& options, std::string_view command);

// "name (id), name (id)": how ambiguous presets and scenes are listed.
std::string candidateList(const std::vector<DisplayPreset>& presets);
std::string candidateList(const std::vector<DisplayScene>& scenes);
// "name (identity raw value), ...": how ambiguous displays are listed.
std::string candidateList(const std::vector<DisplaySnapshot>& displays);

} // namespace CLISafeApplyResolution
} // namespace ulvo
