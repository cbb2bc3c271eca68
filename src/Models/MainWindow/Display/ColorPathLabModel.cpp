/*
 * Turns one snapshot of lab inputs into the complete view state of three blocks: transfer table,
 * colour profile and monitor check. The result depends on the inputs alone, so it can be rebuilt
 * on each change and compared with the previous one. A single status is shared by the first two
 * blocks and is routed by its scope. Those two blocks are held back by labBusy, whereas the
 * monitor check is held back by ddcBusy.
 */
#include "Models/MainWindow/Display/ColorPathLabModel.h"

namespace ulvo {

namespace {

// The read-back and the visual status are translated independently, so a matched read-back can
// stand beside an ignored visual result. A status outside the enumerators would leave its two
// texts empty.
ColorPathLabObservationRows colorPathLabRowsFor(const ColorPathLabObservation& observation) {
    ColorPathLabObservationRows rows;
    switch (observation.readBackStatus) {
    case GammaTransferTableEvidence::ReadBackStatus::matched:
        rows.readBackValue = "창 시스템 저장값 일치";
        rows.readBackExplanation =
            "창 시스템이 전달값을 보관했습니다. 실제 모니터 출력 반영 여부는 아래에서 직접 확인하세요.";
        break;
    case GammaTransferTableEvidence::ReadBackStatus::mismatched:
        rows.readBackValue = "창 시스템 저장값 불일치";
        rows.readBackExplanation =
            "창 시스템에서 다시 읽은 값이 전달값과 다릅니다. 이 연결에서는 색상 조정이 유지되지 않을 수 있습니다.";
        break;
    case GammaTransferTableEvidence::ReadBackStatus::unavailable:
        rows.readBackValue = "창 시스템 저장값 확인 불가";
        rows.readBackExplanation = "이 연결에서는 공개 API로 전달값을 다시 읽을 수 없습니다.";
        break;
    }
    switch (observation.visualStatus) {
    case ColorPathLabObservation::VisualStatus::awaitingConfirmation:
        rows.visualValue = "저장한 색감 확인 필요";
        rows.visualExplanation = "새로 변하는 순간이 아니라, 현재 저장한 Ulvo 색감이 이 화면에 보이는지를 확인하세요.";
        break;
    case ColorPathLabObservation::VisualStatus::visible:
        rows.visualValue = "저장한 색감이 보임";
        rows.visualExplanation = "현재 연결에서는 Ulvo의 전송 테이블 방식이 화면에 보입니다.";
        break;
    case ColorPathLabObservation::VisualStatus::ignored:
        rows.visualValue = "저장한 색감이 보이지 않음";
        rows.visualExplanation =
            "현재 연결에서는 창 시스템이 값을 받아도 최종 화면이 전송 테이블을 무시할 수 있습니다.";
        break;
    }
    return rows;
}

} // namespace

ColorPathLabModel ColorPathLabModel::make(const ColorPathLabInputs& inputs) {
    ColorPathLabModel model;
    // Kept apart from labBusy because it also decides whether the help becomes a visible note. A
    // busy lab disables the button without showing that note.
    const bool blockedByValues = !inputs.softwareColorCorrectionEnabled || inputs.colorAdjustmentIsNeutral;
    model.transferTableEnabled = !blockedByValues && !inputs.labBusy;
    // The order matters when both conditions hold: with correction off and neutral values, the
    // user is told to turn correction on first.
    if (!inputs.softwareColorCorrectionEnabled) {
        model.transferTableHelp = "조정한 색감 적용을 켠 뒤 확인할 수 있습니다.";
    } else if (inputs.colorAdjustmentIsNeutral) {
        model.transferTableHelp = "먼저 이 화면의 Ulvo 색상값을 기본값과 다르게 조절하세요.";
    } else {
        model.transferTableHelp = "현재 저장된 색상값을 다시 보내고 창 시스템에서 읽은 값과 비교합니다.";
    }
    model.showsTransferTableHelpNote = blockedByValues;
    // A status has one scope, so at most one of the two blocks receives it and the other keeps an
    // empty optional.
    if (inputs.status && inputs.status->scope == ColorPathLabStatus::Scope::transferTable) {
        model.transferTableStatus = inputs.status;
    }
    if (inputs.observation) model.observationRows = colorPathLabRowsFor(*inputs.observation);

    model.colorProfileButtonRestores = inputs.hasActiveColorProfileExperiment;
    model.colorProfileButtonTitle =
        inputs.hasActiveColorProfileExperiment ? "실험 전 프로파일 복원" : "저채도 프로파일 시험…";
    // The target is required for both uses of this button, so an active experiment without a
    // target shows the restore title on a disabled button.
    model.colorProfileButtonEnabled = !inputs.labBusy && inputs.hasColorProfileTarget;
    if (inputs.status && inputs.status->scope == ColorPathLabStatus::Scope::colorProfile) {
        model.colorProfileStatus = inputs.status;
    }
    model.showsNoColorProfileTargetNote = !inputs.hasColorProfileTarget;

    model.monitorCheckEnabled = !inputs.isBuiltin && !inputs.ddcBusy;
    // The running probe is tested before ddcBusy so that its more specific message wins when both
    // flags are set. The built-in case comes after both, so a built-in display with DDC activity
    // reports the activity.
    if (inputs.probeRunningOrSettling) {
        model.monitorResult = ColorPathLabMonitorResult::probing;
    } else if (inputs.ddcBusy) {
        model.monitorResult = ColorPathLabMonitorResult::otherActivity;
    } else if (inputs.isBuiltin) {
        model.monitorResult = ColorPathLabMonitorResult::builtIn;
    } else {
        model.monitorResult = ColorPathLabMonitorResult::capabilityBadge;
    }
    return model;
}

const char* colorPathLabStatusSymbol(ColorPathLabStatus::Kind kind) {
    switch (kind) {
    case ColorPathLabStatus::Kind::working: return "hourglass";
    case ColorPathLabStatus::Kind::information: return "info.circle";
    case ColorPathLabStatus::Kind::success: return "checkmark";
    case ColorPathLabStatus::Kind::warning: return "exclamationmark.triangle";
    // Leaves the switch for the final return, which also covers a value outside the enumerators.
    case ColorPathLabStatus::Kind::failure: break;
    }
    return "xmark.octagon";
}

} // namespace ulvo
