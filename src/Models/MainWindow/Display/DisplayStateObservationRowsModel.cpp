/*
 * Turns a display state observation into final texts for two rows, or into nothing when there is
 * no observation.
 */
#include "Models/MainWindow/Display/DisplayStateObservationRowsModel.h"

#include "Models/Support/DisplayProfileFreshness.h"

namespace ulvo {

std::optional<DisplayStateObservationRowsModel> DisplayStateObservationRowsModel::make(
    const std::optional<DisplayStateObservation>& observation, Language language) {
    if (!observation) return std::nullopt;
    DisplayStateObservationRowsModel rows;
    // The observation composes this text and the advice in the given language itself; only the
    // freshness label goes through the translation tables.
    rows.colorSpaceValue = observation->colorSpaceText(language);
    // The label is a Korean source text that the tables translate.
    rows.freshnessLabel = localizedString(language, displayLabel(observation->profileFreshness, Language::korean));
    rows.freshnessAdvice = observation->freshnessAdvice(language);
    return rows;
}

} // namespace ulvo
