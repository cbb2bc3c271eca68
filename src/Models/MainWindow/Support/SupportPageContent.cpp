/*
 * Turns support state into ready-to-draw values for the support page and carries out what its
 * buttons and symptom rows ask for. The builders take store data and a language and return plain
 * structs holding localized text; the section headers instead hold Korean source text that is
 * localized later. The two run functions touch nothing themselves: they choose one of the
 * callbacks passed in by the window and call it if it is set. No state is kept between calls, so
 * the same input gives the same content.
 */
#include "Models/MainWindow/Support/SupportPageContent.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "Models/Navigation/MainWindowNavigation.h"
#include "Models/Support/MonitorCapability.h"

namespace ulvo {

SupportStatusPill SupportStatusPill::of(SupportStatus status, Language language) {
    // The switch has no default, which lets a compiler warn when a status is added without a case.
    // The return after it catches a value outside the listed ones, so the pointers are valid in
    // every case. The Korean literal doubles as the lookup text for localizedString below.
    const auto [korean, symbol] = [status]() -> std::pair<const char*, const char*> {
        switch (status) {
        case SupportStatus::available: return {"사용 가능", "checkmark.circle.fill"};
        case SupportStatus::needsCheck: return {"확인 필요", "questionmark.circle"};
        case SupportStatus::checking: return {"확인 중", "arrow.triangle.2.circlepath"};
        case SupportStatus::limited: return {"일부 가능", "exclamationmark.triangle.fill"};
        case SupportStatus::unavailable: return {"사용 불가", "minus.circle"};
        case SupportStatus::explicitAdvanced: return {"고급 기능", "slider.horizontal.3"};
        case SupportStatus::informational: return {"정보", "info.circle"};
        }
        return {"정보", "info.circle"};
    }();
    SupportStatusPill pill;
    pill.text = localizedString(language, korean);
    pill.symbolName = symbol;
    pill.tintToken = status == SupportStatus::available ? ThemeToken::success : ThemeToken::warning;
    return pill;
}

std::vector<SupportConnectedDisplayRow> supportConnectedDisplayRows(
    const std::vector<DisplaySnapshot>& displays, const std::map<DisplayID, DDCSnapshot>& ddcSnapshots,
    const std::function<std::string(const DisplaySnapshot&)>& label, Language language) {
    std::vector<SupportConnectedDisplayRow> rows;
    if (displays.size() < 2) return rows;
    for (const auto& display : displays) {
        // The map is const, so it is searched with find. A display without an entry yields
        // nullopt, which is passed on as is, so that the marker and the summary line are both
        // derived from the same absence.
        const auto found = ddcSnapshots.find(display.id);
        const std::optional<DDCSnapshot> snapshot =
            found == ddcSnapshots.end() ? std::nullopt : std::optional<DDCSnapshot>(found->second);
        SupportConnectedDisplayRow row;
        row.displayID = display.id;
        // An empty label function falls back to the display's own name.
        row.name = label ? label(display) : display.name;
        row.marker = MonitorCapabilityReport::summaryMarker(snapshot, display.isBuiltin);
        row.summaryLine = MonitorCapabilityReport::summaryLine(snapshot, display.isBuiltin, language);
        // Read before the push below: with two displays the first row sees an empty list and gets
        // false, the second sees one row and gets true. Moving this after push_back would put a
        // divider above the first row too.
        row.hasDividerAbove = !rows.empty();
        rows.push_back(std::move(row));
    }
    return rows;
}

SupportDiagnosticsContent SupportDiagnosticsContent::make(const std::optional<DisplaySupportSummary>& summary,
                                                          Language language) {
    SupportDiagnosticsContent content;
    // Returning here leaves hasSummary false and the pill and summary at their defaults, so a
    // reader must test hasSummary before using either.
    if (!summary) {
        content.unavailableTitle = localizedString(language, "지원 정보를 만들 수 없음");
        content.unavailableSymbolName = "info.circle";
        content.unavailableDescription = localizedString(language, "디스플레이 목록을 다시 읽은 뒤 확인해 보세요.");
        return content;
    }
    content.hasSummary = true;
    content.statusLabel = localizedString(language, "현재 상태");
    content.pill = SupportStatusPill::of(summary->overallStatus, language);
    // The summary's message is itself used as source text and translated here, so it has to arrive
    // untranslated.
    content.overallMessage = localizedString(language, summary->overallMessage);
    content.detailsTitle = localizedString(language, "지원 상태 자세히");
    content.wizardSummary = MainWindowSupportPresentation::liveHealthSummary(*summary);
    return content;
}

std::string supportMonitorSilenceNote(Language language, const std::optional<DDCSnapshot>& snapshot) {
    // The access problem is tested first because it changes what silence means. A missing
    // snapshot, or one without that problem, gets the general note below.
    if (snapshot && snapshot->hardwareAccessProblem) {
        return std::string(choosing(
            language,
            "이 모니터는 응답하지 않은 것이 아니라, 이 컴퓨터의 접근 설정 때문에 요청이 모니터까지 가지 못했습니다. "
            "위에 적힌 대로 접근을 연 뒤 다시 확인하세요. Ulvo의 화면 색 조정은 그와 무관하게 동작합니다.",
            "This monitor was not silent: access on this computer kept the request from reaching it. Open that "
            "access as described above, then check again. Ulvo screen color adjustment works regardless."));
    }
    return std::string(
        choosing(language,
                 "모니터가 응답하지 않아도 오류가 아닙니다. 케이블·허브·모니터 설정에 따라 응답하지 않을 수 "
                 "있으며, Ulvo의 화면 색 조정은 그와 무관하게 동작합니다.",
                 "A monitor that does not answer is not an error. Cables, hubs, and the monitor's own "
                 "settings all affect it, and Ulvo screen color adjustment works regardless."));
}

std::string SupportSectionHeaderText::elementID() const {
    if (target) return scrollPositionIdentifier(*target);
    // Built from the untranslated title, so the id stays the same when the interface language
    // changes: the troubleshooting header gives "main-window-support-문제 해결" in every language.
    // Editing that title changes the id as well.
    return std::string("main-window-support-") + title;
}

SupportSectionHeaderText supportLiveHealthHeader() {
    return {MainWindowTarget::supportLiveHealth, "실시간 상태", "연결된 화면마다 지금 무엇을 할 수 있는지 확인합니다."};
}

SupportSectionHeaderText supportTroubleshootingHeader() {
    return {std::nullopt, "문제 해결",
            "증상에 맞는 다음 확인 순서를 보고, 필요하면 현재 창에서 시작 안내를 다시 엽니다."};
}

SupportSectionHeaderText supportRecentChangesHeader() {
    return {std::nullopt, "최근 변경", "방금 바꾼 값을 되돌리거나 이 컴퓨터에 남은 최근 복구 기록을 확인합니다."};
}

SupportSectionHeaderText supportRecoveryHeader() {
    return {MainWindowTarget::supportRecovery, "복구",
            "저장된 색상값을 지우거나 소프트웨어 색상 보정을 안전한 기본값으로 되돌립니다."};
}

SupportActionOutcome runSupportAction(const SupportAction& action, bool displayIsBuiltin,
                                      const SupportActionEffects& effects) {
    // Checked before the kind, so a disabled action never reaches a callback.
    if (!action.isEnabled) return SupportActionOutcome::ignoredDisabled;
    switch (action.kind) {
    case SupportActionKind::probeDDC:
        // A built-in display is ruled out before the busy callback is asked. With isDDCBusy unset,
        // the display counts as not busy and the probe goes ahead.
        if (displayIsBuiltin) return SupportActionOutcome::ignoredBuiltIn;
        if (effects.isDDCBusy && effects.isDDCBusy()) return SupportActionOutcome::ignoredBusy;
        if (effects.probeDDC) effects.probeDDC();
        // The outcome names the route taken. It is the same when the matching callback is unset,
        // so it does not prove that a probe ran.
        return SupportActionOutcome::probed;
    case SupportActionKind::openHardwareSection:
        if (effects.navigateTo) effects.navigateTo(MainWindowTarget::displayMonitorControls);
        return SupportActionOutcome::navigated;
    case SupportActionKind::openSettingsDiagnostics:
        if (effects.openSettings) effects.openSettings();
        return SupportActionOutcome::openedSettings;
    case SupportActionKind::readOnlyChecklist:
        if (effects.navigateTo) effects.navigateTo(MainWindowTarget::adjustColorFineTuning);
        return SupportActionOutcome::navigated;
    }
    // Reached just for a kind outside the listed ones, which is treated like a disabled action.
    return SupportActionOutcome::ignoredDisabled;
}

void runSupportSymptom(const SupportSymptom& symptom, const SupportSymptomEffects& effects) {
    std::visit(
        [&effects](const auto& destination) {
            using Destination = std::decay_t<decltype(destination)>;
            // The type of the destination is settled at compile time, since destination.target
            // exists on the navigating alternative. Any other alternative, including one added
            // later, takes the else branch and shows the guide.
            if constexpr (std::is_same_v<Destination, SupportSymptomNavigate>) {
                if (effects.requestTarget) effects.requestTarget(destination.target);
            } else {
                if (effects.showGettingStarted) effects.showGettingStarted();
            }
        },
        symptom.destination);
}

} // namespace ulvo
