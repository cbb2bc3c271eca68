/*
 * Builds the health check's four numbered steps and its one-sentence overall message from
 * capability rows that are already worked out. The monitor-control step follows the status of the
 * DDC row, the identity step follows the identity row, and the report step takes its status from
 * the profile row. The texts are Korean source texts, left for a later localization step.
 */
#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/Support/SupportActions.h"

#include <algorithm>
#include <initializer_list>

namespace ulvo {

namespace {

// The first of the row's actions whose kind is one of `kinds`; any first action when `kinds` is
// empty.
std::optional<SupportAction> firstAction(const SupportCapabilityRow& row,
                                         std::initializer_list<SupportActionKind> kinds) {
    // The row's order decides, not the order of kinds: asked for probeDDC or readOnlyChecklist, a
    // row that lists the checklist first gives the checklist.
    for (const auto& action : row.actions) {
        if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), action.kind) != kinds.end()) {
            return action;
        }
    }
    // No match is a normal result: the step is then shown without an action.
    return std::nullopt;
}

SupportWizardStep directControlStep(const DisplaySnapshot& display, const SupportCapabilityRow& row) {
    switch (row.status) {
    case SupportStatus::available:
    case SupportStatus::limited:
        // Passing on the row's status keeps available and limited apart although they share id and
        // title. Other actions of the row are ignored, so without openHardwareSection there is no
        // button.
        return {"direct-control-open", "2. 확인된 모니터 설정만 여세요", row.detail, row.status,
                firstAction(row, {SupportActionKind::openHardwareSection})};
    case SupportStatus::needsCheck:
        return {"direct-control-check", "2. 모니터 자체 값을 바꾸기 전 확인하세요",
                "지금은 응답 여부만 봅니다. 답한 항목만 나중에 버튼으로 보여줍니다.", SupportStatus::needsCheck,
                firstAction(row, {SupportActionKind::probeDDC})};
    case SupportStatus::checking:
        // The row's detail is replaced by a fixed text, but its first action of any kind is kept.
        return {"direct-control-checking", "2. 확인이 진행 중입니다", "끝나면 쓸 수 있는 항목만 남깁니다.",
                SupportStatus::checking, firstAction(row, {})};
    case SupportStatus::explicitAdvanced:
    case SupportStatus::informational:
        return {"direct-control-info", "2. 모니터 자체 설정 상태를 확인하세요", row.detail, row.status,
                firstAction(row, {})};
    case SupportStatus::unavailable:
        return {"direct-control-unavailable",
                display.isBuiltin ? "2. 내장 화면은 시스템 백라이트를 씁니다"
                                  : "2. 모니터 자체 설정이 안 보일 때 확인할 것",
                row.detail, SupportStatus::unavailable,
                firstAction(row, {SupportActionKind::probeDDC, SupportActionKind::readOnlyChecklist})};
    }
    // Handles a value outside the enumerators in the same way as informational.
    return {"direct-control-info", "2. 모니터 자체 설정 상태를 확인하세요", row.detail, row.status,
            firstAction(row, {})};
}

} // namespace

std::vector<SupportWizardStep> DisplaySupportSummaryBuilder::wizardSteps(
    const DisplaySnapshot& display, const SupportCapabilityRow& ddcCapability,
    const SupportCapabilityRow& profileCapability, const SupportCapabilityRow& identityCapability) {
    // The numbers are part of the titles, so the steps must stay in this order. The report step is
    // raised from informational to limited when the colour profile row is unavailable.
    return {
        {"software-first", "1. 먼저 앱 색감부터 바꿔보세요", "모니터 안의 값을 바꾸지 않아 되돌리기 쉽습니다.",
         SupportStatus::available, support_actions::startWithSoftwareColor()},
        directControlStep(display, ddcCapability),
        identityWizardStep(identityCapability),
        {"diagnostic-report", "4. 그래도 이상하면 리포트를 미리 보세요",
         "공유하기 전에 내용을 확인할 수 있습니다. 고유번호와 내부 식별값은 기본으로 가립니다. 이 화면에서는 파일을 "
         "만들지 않습니다.",
         profileCapability.status == SupportStatus::unavailable ? SupportStatus::limited : SupportStatus::informational,
         support_actions::reportPreviewInSettings()},
    };
}

SupportWizardStep DisplaySupportSummaryBuilder::identityWizardStep(const SupportCapabilityRow& identityCapability) {
    std::string title = "3. 이 화면을 안정적으로 구분하는지 확인하세요";
    // Compares exact Korean source texts, so the row must not be translated before this runs. If
    // the wording changes where the row is built, the step silently keeps the general title.
    if (identityCapability.technicalDetail == "화면 구분 불확실") {
        title = "3. 같은 모니터가 헷갈리면 자동 적용은 막아 둡니다";
    } else if (identityCapability.technicalDetail == "안정적인 고유번호 없음") {
        title = "3. 화면을 직접 눈으로 확인하고 별칭은 이름표로만 쓰세요";
    }
    // Only the title varies with the technical detail; text and status come straight from the row,
    // and this step has no action.
    return {"identity-note", std::move(title), identityCapability.detail, identityCapability.status, std::nullopt};
}

std::string DisplaySupportSummaryBuilder::overallMessage(SupportStatus status, const DisplaySnapshot& display,
                                                         const SupportCapabilityRow& ddcCapability) {
    switch (status) {
    case SupportStatus::available:
        return display.isBuiltin ? "앱 색감 조정과 시스템 백라이트 조정을 바로 쓸 수 있습니다."
                                 : "앱 색감 조정과 확인된 모니터 자체 설정을 쓸 수 있습니다.";
    case SupportStatus::needsCheck:
        return "앱 색감은 바로 쓸 수 있습니다. 모니터 자체 값을 바꾸는 기능은 확인 뒤에만 보여줍니다.";
    case SupportStatus::checking: return "확인 중입니다. 끝날 때까지 모니터 자체 값을 바꾸는 버튼은 숨깁니다.";
    case SupportStatus::limited:
        // Limited has two meanings here: with an unavailable DDC row only the screen colour can be
        // adjusted, otherwise some monitor controls were confirmed.
        if (ddcCapability.status == SupportStatus::unavailable) {
            return "이 연결에서는 모니터 밝기·대비 같은 모니터 자체 값을 바꿀 수 없어, 화면 색감만 조절합니다.";
        }
        return "일부 모니터 설정만 확인되었습니다. 가능한 항목만 사용하세요.";
    case SupportStatus::unavailable: return "이 연결에서는 Ulvo가 바꿀 수 있는 모니터 자체 설정을 찾지 못했습니다.";
    case SupportStatus::explicitAdvanced: return "고급 조정은 사용자가 직접 열 때만 보입니다.";
    case SupportStatus::informational: return "지금 연결 상태를 쉽게 확인할 수 있습니다.";
    }
    // Gives a value outside the enumerators the same message as informational.
    return "지금 연결 상태를 쉽게 확인할 수 있습니다.";
}

} // namespace ulvo
