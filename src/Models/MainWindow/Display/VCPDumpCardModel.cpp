/*
 * Derives the dump card's control states from plain inputs, and separately builds a finished
 * report's summary line and decides whether the display must be selected before a dump. Nothing is
 * kept between calls.
 */
#include "Models/MainWindow/Display/VCPDumpCardModel.h"

#include <vector>

#include "Models/DDC/Dump/VCPDumpCode.h"

namespace ulvo {

VCPDumpCardModel VCPDumpCardModel::make(const VCPDumpCardInputs& inputs) {
    VCPDumpCardModel model;
    model.dumpButtonTitle = inputs.running ? "읽는 중…" : "덤프 만들기";
    // running is tested as well as busy, so a running dump blocks a second one even if busy is not
    // set.
    model.dumpEnabled = !inputs.busy && !inputs.running && !inputs.isBuiltin;
    model.cancelShown = inputs.running;
    model.copyEnabled = !inputs.running && inputs.hasReport;
    model.saveEnabled = model.copyEnabled;
    model.privacyPickerEnabled = !inputs.running;
    return model;
}

std::string vcpDumpSummary(const VCPDumpReport& report, Language language) {
    const bool english = language == Language::english;
    const std::string counts =
        std::to_string(report.entries.size()) + "/" + std::to_string(VCPDumpCode::curatedDumpOrder().size());
    std::vector<std::string> parts;
    parts.push_back(english ? "Items read " + counts : "읽은 항목 " + counts);
    if (report.timedOut) parts.push_back(english ? "Timed out" : "시간 초과");
    if (report.cancelled) parts.push_back(english ? "Cancelled" : "취소됨");
    parts.push_back(VCPDumpReport::capabilitiesNotCollected);
    std::string summary;
    for (const auto& part : parts) {
        // The separator goes only between parts, as in "Items read 5/28 · Timed out · …".
        if (!summary.empty()) summary += " · ";
        summary += part;
    }
    return summary;
}

bool vcpDumpNeedsSelectionFirst(const std::optional<DisplayID>& selectedDisplayID, DisplayID pageDisplayID) {
    // An empty optional is unequal to every id, so no selection gives true.
    return selectedDisplayID != pageDisplayID;
}

} // namespace ulvo
