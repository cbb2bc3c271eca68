/*
 * Puts a finished support summary into another language and sets the listing order of monitor
 * control codes. Translation works on a copy, passing its own texts through the localization call
 * and leaving rows and steps to translate themselves.
 */
#include "Models/Support/DisplaySupportSummary.h"

#include <algorithm>

namespace ulvo {

DisplaySupportSummary DisplaySupportSummary::localized(Language language) const {
    if (language == Language::korean) {
        return *this;
    }
    auto result = *this;
    result.subtitle = localizedString(language, subtitle);
    result.overallMessage = localizedString(language, overallMessage);
    for (auto& row : result.capabilities) {
        row = row.localized(language);
    }
    for (auto& step : result.wizardSteps) {
        step = step.localized(language);
    }
    for (auto& line : result.technicalDetails) {
        line = localizedString(language, line);
    }
    return result;
}

std::vector<DDCVCPCode> supportControlCodesInOrder(const std::vector<std::uint8_t>& codeRawValues) {
    std::vector<DDCVCPCode> codes;
    codes.reserve(codeRawValues.size());
    for (const auto raw : codeRawValues) {
        if (const auto code = ddcVCPCodeFromRawValue(raw)) {
            codes.push_back(*code);
        }
    }
    // Sorting compares the numeric code, so known codes given as 0x12, 0x10 come out as 0x10,
    // 0x12. Duplicates are kept, not merged.
    std::stable_sort(codes.begin(), codes.end(),
                     [](DDCVCPCode left, DDCVCPCode right) { return rawValue(left) < rawValue(right); });
    return codes;
}

} // namespace ulvo
