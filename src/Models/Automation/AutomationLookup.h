#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/Automation/AutomationLookupResult.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Scenes/DisplayScene.h"

namespace ulvo {

// How automation requests find the preset, work mode and display they name.
namespace AutomationLookup {

// The query is trimmed. The first record whose id equals it exactly wins; otherwise every record
// whose stored name equals it ignoring letter case, in list order. A built-in's translated name
// is never matched. The lists hold the built-ins first, so a custom record cannot shadow a
// built-in id.
AutomationLookupResult<DisplayPreset> preset(std::string_view query, const std::vector<DisplayPreset>& presets);
AutomationLookupResult<DisplayScene> scene(std::string_view query, const std::vector<DisplayScene>& scenes);

// The selector is trimmed. A decimal display number (digits with an optional leading "+", within
// 32 bits) picks the first display with that number; otherwise, and when no display has that
// number, every display whose identity raw value equals the selector exactly.
AutomationLookupResult<DisplaySnapshot> display(std::string_view selector,
                                                const std::vector<DisplaySnapshot>& displays);

// The display number `selector` spells, or nothing.
std::optional<DisplayID> displayNumber(std::string_view selector);

// "name (id), name (id)": the candidates of an ambiguous preset or work mode, by stored name.
std::string candidateList(const std::vector<DisplayPreset>& presets);
std::string candidateList(const std::vector<DisplayScene>& scenes);
// "name (identity raw value), ...": the candidates of an ambiguous display.
std::string candidateList(const std::vector<DisplaySnapshot>& displays);

} // namespace AutomationLookup

} // namespace ulvo
