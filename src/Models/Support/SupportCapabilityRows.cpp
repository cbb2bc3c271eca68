/*
 * Builds the rows that tell what works on a display, each from the facts passed in and with Korean
 * texts that SupportCapabilityRow::localized can translate afterwards. The monitor-control row is
 * the most involved: the display type is tested first, then an access failure, then the badge,
 * with separate builders for partly and unstably answering monitors. The colour profile, identity
 * and backlight rows start from an informational row and overwrite what the state calls for. No
 * state is kept between calls.
 */
#include "Models/DisplayIdentity.h"
#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/Support/SupportActions.h"
#include "Foundation/TextJoining.h"

namespace ulvo {

namespace {

constexpr const char* probeActionDetail = "모니터가 답하는지만 확인하고, 답한 항목만 보여줍니다.";

// Shared by every variant of the monitor-control row, so the row keeps its identity in a list
// while its status changes.
constexpr const char* monitorControlRowID = "monitor-direct-control";
constexpr const char* monitorControlRowTitle = "모니터 자체 설정";

// "사용 가능: " and the answered controls, or `fallback` when none answered.
std::string answeredControlsTail(const std::optional<DDCSnapshot>& snapshot,
                                 const std::optional<DDCCapabilityEntry>& entry, std::string_view fallback) {
    // For example, labels A and B give "사용 가능: A, B"; with no labels the fallback stands alone,
    // without that prefix.
    const auto labels = DisplaySupportSummaryBuilder::supportedControlLabels(snapshot, entry);
    if (labels.empty()) {
        return std::string(fallback);
    }
    return "사용 가능: " + joinedTexts(labels, ", ");
}

SupportAction openHardwareSectionAction(std::string title) {
    return {SupportActionKind::openHardwareSection, std::move(title), std::nullopt, true, std::nullopt};
}

} // namespace

// Keeps a reason the caller gives, as the checking case does. A disabled button without one gets
// the generic text about trying again shortly, so it is not left unexplained.
SupportAction DisplaySupportSummaryBuilder::probeAction(bool isEnabled, std::string title,
                                                        std::optional<std::string> disabledReason) {
    if (!disabledReason && !isEnabled) {
        disabledReason = "잠시 후 다시 시도하세요.";
    }
    return {SupportActionKind::probeDDC, std::move(title), std::string(probeActionDetail), isEnabled,
            std::move(disabledReason)};
}

// Collects raw codes from one source, then turns them into labels in the order
// supportControlCodesInOrder returns, not the order in which they were collected.
std::vector<std::string> DisplaySupportSummaryBuilder::supportedControlLabels(
    const std::optional<DDCSnapshot>& snapshot, const std::optional<DDCCapabilityEntry>& entry) {
    std::vector<std::uint8_t> codes;
    // Values read in this snapshot win outright and are not merged with the saved entry. The entry
    // counts when there is no snapshot or it holds no values: a snapshot with one value and an
    // entry with three records pass on one code.
    if (snapshot && !snapshot->values.empty()) {
        for (const auto& [code, value] : snapshot->values) {
            codes.push_back(rawValue(code));
        }
    } else if (entry) {
        for (const auto& record : entry->supportedRecords()) {
            codes.push_back(record.codeRawValue);
        }
    }
    std::vector<std::string> labels;
    for (const auto code : supportControlCodesInOrder(codes)) {
        labels.push_back(label(code));
    }
    return labels;
}

// Returns the snapshot's error text only when it is a hardware access error; other errors give
// nothing and leave the row to the badge.
std::optional<std::string> DisplaySupportSummaryBuilder::hardwareAccessFailure(
    const std::optional<DDCSnapshot>& snapshot) {
    if (!snapshot || !snapshot->lastErrorIsHardwareAccess() || !snapshot->lastError) return std::nullopt;
    return snapshot->lastError;
}

// The order of the tests sets their priority: built-in display, access failure, then badge kind.
// Moving the badge switch up would hide an access failure behind advice about cables.
SupportCapabilityRow DisplaySupportSummaryBuilder::ddcCapabilityRow(const DisplaySnapshot& display,
                                                                    const DDCCapabilityBadge& badge,
                                                                    const std::optional<DDCSnapshot>& snapshot,
                                                                    const std::optional<DDCCapabilityEntry>& entry,
                                                                    bool isDDCBusy) {
    // Returns before badge, snapshot and entry are looked at, so a stray result for a built-in
    // display cannot bring up monitor controls. The button is there but disabled.
    if (display.isBuiltin) {
        return {monitorControlRowID,
                monitorControlRowTitle,
                "내장 화면은 이 방식 대신 시스템 백라이트 조정을 사용합니다.",
                SupportStatus::unavailable,
                "내장 화면은 모니터 자체 설정 확인을 건너뜁니다",
                {{SupportActionKind::probeDDC, "외장 모니터에서만 확인", std::nullopt, false,
                  "내장 화면은 모니터 자체 설정 확인 대상이 아닙니다."}}};
    }
    // While monitor traffic is running the check buttons are still shown, but disabled with the
    // reason probeAction supplies.
    const bool canProbe = !isDDCBusy;
    // Fills in the fixed identity and title and takes the technical detail from the badge, so the
    // cases below differ just in text, status and buttons.
    const auto row = [&badge](std::string detail, SupportStatus status, std::vector<SupportAction> actions) {
        return SupportCapabilityRow{monitorControlRowID, monitorControlRowTitle, std::move(detail), status,
                                    badge.detail,        std::move(actions)};
    };
    // This user may not reach the monitor's bus: no cable or monitor menu helps, the access words
    // (which file, why, what to do) do, and a new check once access is granted.
    if (const auto access = hardwareAccessFailure(snapshot);
        access && badge.kind != DDCCapabilityBadgeKind::checking && badge.kind != DDCCapabilityBadgeKind::confirmed) {
        return row(*access, SupportStatus::unavailable, {probeAction(canProbe, "다시 확인")});
    }
    switch (badge.kind) {
    case DDCCapabilityBadgeKind::unchecked:
        return row("아직 확인하지 않았습니다. 확인 전에는 모니터 자체 값이 바뀌는 버튼을 숨깁니다.",
                   SupportStatus::needsCheck, {probeAction(canProbe, "모니터 자체 설정 확인")});
    // The button is disabled whatever canProbe says, since a check is already under way.
    case DDCCapabilityBadgeKind::checking:
        return row("모니터가 답하는지 확인 중입니다. 케이블이나 허브에 따라 몇 초 걸릴 수 있습니다.",
                   SupportStatus::checking, {probeAction(false, "확인 중…", "이미 확인 중입니다.")});
    case DDCCapabilityBadgeKind::confirmed: {
        // One code without an answer in the snapshot, or one unstable saved record, is enough to
        // choose the partial row, even if everything else answered.
        const bool someCodeDidNotAnswer = snapshot && !snapshot->unsupported.empty();
        const bool someSavedControlIsUnstable = entry && !entry->unstableRecords().empty();
        if (someCodeDidNotAnswer || someSavedControlIsUnstable) {
            return partialConfirmedDDCRow(badge, snapshot, entry);
        }
        return row("이 모니터가 응답한 항목만 보여줍니다. 모니터 밝기·대비는 버튼을 눌렀을 때만 바뀝니다.",
                   SupportStatus::available, {openHardwareSectionAction("모니터 자체 설정 열기")});
    }
    case DDCCapabilityBadgeKind::unstable: return limitedDDCRow(badge, snapshot, entry);
    // Two buttons fit in this row because their kinds differ; the kind is a button's identity, so
    // a second probeDDC action would clash with the first.
    case DDCCapabilityBadgeKind::unsupported:
        return row("이 연결에서는 모니터 밝기·대비 같은 모니터 자체 값을 직접 바꿀 수 없습니다. 화면 색감과 프리셋은 "
                   "계속 사용할 수 있습니다.",
                   SupportStatus::unavailable,
                   {{SupportActionKind::readOnlyChecklist, "케이블·허브·모니터 메뉴 확인",
                     "모니터 메뉴의 외부 제어가 꺼져 있거나 허브가 신호를 막을 수 있습니다.", false,
                     "아래 순서를 확인한 뒤 필요하면 다시 시도하세요."},
                    probeAction(canProbe, "다시 확인")});
    case DDCCapabilityBadgeKind::recheckNeeded:
        return row("예전 확인 결과가 지금 연결과 다를 수 있습니다. 다시 확인하기 전에는 모니터 자체 설정을 숨깁니다.",
                   SupportStatus::needsCheck, {probeAction(canProbe, "다시 확인")});
    }
    // Covers a badge kind outside the enumerators by treating the monitor as not yet checked,
    // which keeps its controls hidden.
    return row("아직 확인하지 않았습니다. 확인 전에는 모니터 자체 값이 바뀌는 버튼을 숨깁니다.",
               SupportStatus::needsCheck, {probeAction(canProbe, "모니터 자체 설정 확인")});
}

// The status stays available, because a missing control is normal for many monitors; the text
// lists what did answer.
SupportCapabilityRow DisplaySupportSummaryBuilder::partialConfirmedDDCRow(
    const DDCCapabilityBadge& badge, const std::optional<DDCSnapshot>& snapshot,
    const std::optional<DDCCapabilityEntry>& entry) {
    return {monitorControlRowID,
            monitorControlRowTitle,
            "모니터 밝기처럼 답한 항목만 보여줍니다. 빠진 항목은 경고가 아닙니다. " +
                answeredControlsTail(snapshot, entry, "답한 항목만 표시합니다."),
            SupportStatus::available,
            badge.detail,
            {openHardwareSectionAction("확인된 항목 보기")}};
}

// Differs from the partial row in its limited status: here the badge itself is unstable, not just
// single controls.
SupportCapabilityRow DisplaySupportSummaryBuilder::limitedDDCRow(const DDCCapabilityBadge& badge,
                                                                 const std::optional<DDCSnapshot>& snapshot,
                                                                 const std::optional<DDCCapabilityEntry>& entry) {
    return {monitorControlRowID,
            monitorControlRowTitle,
            "일부 항목만 안정적으로 답했습니다. " +
                answeredControlsTail(snapshot, entry, "답한 항목만 제한적으로 사용할 수 있습니다."),
            SupportStatus::limited,
            badge.detail,
            {openHardwareSectionAction("가능한 항목 보기")}};
}

// Starts as informational with the report button; each branch below changes just what differs, so
// the button is present in all outcomes.
SupportCapabilityRow DisplaySupportSummaryBuilder::colorProfileCapabilityRow(
    const std::optional<DisplayColorProfileState>& state) {
    SupportCapabilityRow row{"color-profile",
                             "색상 기준",
                             "",
                             SupportStatus::informational,
                             std::nullopt,
                             {support_actions::reportPreviewInSettings()}};
    // No state means the profile has not been read yet, which is not a failure, so the status
    // stays informational.
    if (!state) {
        row.detail = "아직 시스템 색상 프로파일을 읽지 못했습니다. 기본 색감 조정에는 없어도 됩니다.";
        return row;
    }
    if (state->noProfileSet) {
        // Read, and nothing is set: the usual case on Linux, nothing to mend.
        row.detail = state->message.value_or(DisplayColorProfileState::noProfileSetMessage());
        row.technicalDetail = "색상 프로파일 지정 안 됨";
        return row;
    }
    // Tested after noProfileSet, so a display that merely has no profile is not reported as
    // unavailable.
    if (state->availability == DisplayColorProfileState::Availability::unavailable) {
        row.status = SupportStatus::unavailable;
        row.detail = state->message.value_or("이 디스플레이의 색상 기준 정보를 읽지 못했습니다.");
        row.technicalDetail = "색상 프로파일 사용할 수 없음";
        return row;
    }
    // The list can be read without a current profile being known; a general name then fills the
    // sentence. With two profiles the technical detail reads "색상 프로파일 2개".
    const auto current = state->currentProfile();
    const auto name = current ? current->displayName() : std::string("현재 프로파일");
    row.status = SupportStatus::available;
    row.detail = "시스템 색상 프로파일을 읽었습니다. 현재: " + name + ". 처음에는 바꾸지 않아도 됩니다.";
    row.technicalDetail = "색상 프로파일 " + std::to_string(state->profiles.size()) + "개";
    return row;
}

SupportCapabilityRow DisplaySupportSummaryBuilder::identityCapabilityRow(
    const DisplaySnapshot& display, const std::optional<DisplayIdentityDescriptor>& descriptor) {
    SupportCapabilityRow row{"display-identity", "화면 구분", "", SupportStatus::informational, std::nullopt, {}};
    // Without a descriptor the display counts as reliable here, and the serial test below picks
    // the wording. The other two cases can therefore use descriptor->reason, as they arise only
    // when a descriptor exists.
    const auto confidence = descriptor ? descriptor->confidence : DisplayIdentityConfidence::reliable;
    switch (confidence) {
    case DisplayIdentityConfidence::serialMissing:
        row.detail = descriptor->reason +
                     " 이 화면을 직접 눈으로 확인한 뒤 별칭을 붙이면 알아보기 쉬워지지만, 별칭은 이름표일 뿐이라 자동 "
                     "적용을 허용하는 근거로 쓰지 않습니다.";
        row.technicalDetail = "안정적인 고유번호 없음";
        return row;
    // The one outcome that lowers the status to limited: the screens may be confused with each
    // other, so the text says automatic use stays blocked.
    case DisplayIdentityConfidence::ambiguous:
        row.status = SupportStatus::limited;
        row.detail = descriptor->reason +
                     " 이름표는 화면을 알아보기 쉽게 할 뿐, 헷갈리는 화면을 안전하다고 바꿔 주지는 않습니다. 그래서 "
                     "자동 적용과 설정 가져오기 대상 지정은 계속 막아 둡니다.";
        row.technicalDetail = "화면 구분 불확실";
        return row;
    case DisplayIdentityConfidence::reliable: break;
    }
    // A reliable confidence does not prove a serial number, so it is looked up from the display
    // itself; without one the row warns about several monitors of the same model.
    if (DisplayIdentity::of(display).hasReliableSerial) {
        row.detail = "이 컴퓨터가 이 모니터를 비교적 안정적으로 구분할 수 있습니다.";
        row.technicalDetail = "안정적인 고유번호 있음";
    } else {
        row.detail = "이 모니터는 고유번호를 알려 주지 않습니다. 같은 모델 여러 대를 쓰면 저장값이 헷갈릴 수 있습니다.";
        row.technicalDetail = "안정적인 고유번호 없음";
    }
    return row;
}

SupportCapabilityRow DisplaySupportSummaryBuilder::softwareCapabilityRow() {
    return {"software-color",
            "앱 색감 조정",
            "모니터 버튼은 건드리지 않고 이 컴퓨터의 화면 출력에만 색을 덧입힙니다. 언제든 끌 수 있습니다.",
            SupportStatus::available,
            std::nullopt,
            {support_actions::startWithSoftwareColor()}};
}

// The row starts with the technical detail for an unusable backlight, and only the first branch
// replaces it.
SupportCapabilityRow DisplaySupportSummaryBuilder::hardwareBrightnessCapabilityRow(const DisplaySnapshot& display) {
    SupportCapabilityRow row{
        "native-brightness", "시스템 백라이트", "", SupportStatus::informational, "시스템 백라이트 조정 사용 불가", {}};
    // Tested before isBuiltin, so an external display that offers system brightness is shown as
    // available too.
    if (display.hardwareBrightness) {
        row.status = SupportStatus::available;
        row.detail = "키보드 밝기 키처럼 시스템 백라이트 제어로 이 화면 밝기를 직접 다룰 수 있습니다.";
        row.technicalDetail = "시스템 백라이트 조정 사용 가능";
    } else if (display.isBuiltin) {
        // A built-in display is expected to have a backlight, so a missing value makes the row
        // unavailable; for an external one it is ordinary and the row stays informational.
        row.status = SupportStatus::unavailable;
        row.detail = "지금은 시스템 백라이트에서 밝기 값을 받지 못했습니다.";
    } else {
        row.detail = "외장 모니터 밝기는 모니터 자체 설정 확인이 필요할 수 있습니다.";
    }
    return row;
}

} // namespace ulvo
