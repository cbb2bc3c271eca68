#pragma once

#include <set>
#include <string>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityControlState.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDCCompatibility/DDCCompatibilityMatrix.h"
#include "Models/DDCCompatibility/DDCCompatibilityMatrixInput.h"
#include "Models/Language.h"
#include "Foundation/Date.h"

namespace ulvo {

// Turns the DDC/CI evidence the application already holds into the compatibility matrix. Pure:
// it reads only the values handed to it and keeps nothing between calls.
namespace DDCCompatibilityMatrixBuilder {

// One row per display, in list order, with the summary and the notices in the input's language.
// Never fails.
//
// The evidence of a display is its saved capability entry, except for an external display
// without a reliable serial or with an identity shared by another display: saved results cannot
// be told apart from those of look-alike screens, so only this run's probe snapshot counts.
DDCCompatibilityMatrix make(const DDCCompatibilityMatrixInput& input);

// The codes of the entry's control records whose state is in `states`, as `hexCodes` writes
// them; records of codes outside the known VCP vocabulary are left out.
std::vector<std::string> codeLabels(const DDCCapabilityEntry& entry, const std::set<DDCCapabilityControlState>& states);

// The codes in ascending numeric order (a stable sort), each as "0x" and two upper-case
// hexadecimal digits: "0x10", "0x8D".
std::vector<std::string> hexCodes(std::vector<DDCVCPCode> codes);

// The generic label of a display: "Built-in display" / "내장 디스플레이", or "External display n" /
// "외장 디스플레이 n" for the n-th external display.
std::string redactedLabel(int externalIndex, bool isBuiltin, Language language);

// The UTC calendar day of `date` as "yyyy-MM-dd".
std::string dayString(Date date);

} // namespace DDCCompatibilityMatrixBuilder
} // namespace ulvo
