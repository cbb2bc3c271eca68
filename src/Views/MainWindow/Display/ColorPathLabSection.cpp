/*
 * Draws three numbered trials of how colour reaches one display: the transfer table, the colour
 * profile and the monitor's own control. A StoreBinding calls render() when watched state changes;
 * render() collects that state into ColorPathLabInputs, lets ColorPathLabModel decide what is
 * enabled and shown, and builds the widgets again from the result. Clicks go straight to the
 * store, except for the profile trial, which asks for a confirmation first. Nothing is kept here
 * between draws but the display ID and pointers to the current buttons, so results come back
 * through the store.
 */
#include "Views/MainWindow/Display/ColorPathLabSection.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/Display/ColorPathLabModel.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreLabOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DDCCapabilityBadgeInlineView.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// Starts a group with tighter spacing than the 14 between the blocks. addLayout() gives the group
// to the parent layout, so callers use the returned pointer during the current draw and do not
// keep it.
QVBoxLayout* colorPathBlock(QVBoxLayout* parent) {
    auto* block = new QVBoxLayout;
    block->setSpacing(7);
    parent->addLayout(block);
    return block;
}

} // namespace

ColorPathLabSection::ColorPathLabSection(DisplayColorSectionEnvironment environment, DisplayID displayID,
                                         QWidget* parent)
    : QWidget(parent), environment_(environment), displayID_(displayID) {
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(14);
    ViewContext& context = environment_.context;
    // Comes after content_ is set up, because renderNow() below runs render(), which clears and
    // fills that layout.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    const auto& state = context.state();
    // These are the states render() draws from, some read directly and some through store queries
    // such as isDDCBusy(). An input added to render() needs its source watched here as well, or a
    // change to it would not redraw the section.
    binding_->watch(state.softwareColorCorrectionEnabled);
    binding_->watch(state.colorAdjustments);
    binding_->watch(state.colorPathLabBusyDisplayIDs);
    binding_->watch(state.colorPathLabStatuses);
    binding_->watch(state.colorPathLabObservations);
    binding_->watch(state.privateDisplayLabColorProfileSessions);
    binding_->watch(state.colorProfileStates);
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.ddcProbeBusyDisplayIDs);
    binding_->watch(state.ddcProbeSettlingDisplayIDs);
    binding_->watch(state.ddcVCPDumpBusyDisplayIDs);
    binding_->watch(state.ddcVCPDumpSettlingDisplayIDs);
    binding_->watch(state.ddcCapabilityCache);
    // Watched through a projection of the snapshots, as the display list is, so that a change the
    // projection leaves out causes no rebuild of the whole section.
    binding_->watch(state.ddcSnapshots, ddcSnapshotsWithoutCurrentValues);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

ColorPathLabSection::~ColorPathLabSection() = default;

// Throws away the previous draw and builds the section again from the store. Because widgets do
// not survive a draw, anything that has to last, such as the answer about the visible colours,
// must live in the store and not in a widget.
void ColorPathLabSection::render() {
    clearDisplayColorLayout(content_);
    // These pointed at the buttons of the previous draw. They stay null until the blocks below
    // create the new ones, and a draw that runs to its end sets all three.
    transferTable_ = colorProfile_ = monitorCheck_ = nullptr;
    ViewContext& context = environment_.context;
    const DisplayStoreFacets& store = context.facets();
    const auto& state = context.state();
    const auto& displays = state.displays.value();
    // The display may be missing from the list, for instance after it was unplugged. The section
    // is still drawn then, and isBuiltin below comes out false.
    const auto display = std::find_if(displays.begin(), displays.end(),
                                      [this](const DisplaySnapshot& candidate) { return candidate.id == displayID_; });

    ColorPathLabInputs inputs;
    inputs.softwareColorCorrectionEnabled = state.softwareColorCorrectionEnabled.value();
    // Neutral means equal to a default-constructed ColorAdjustment, so a display whose stored
    // values are the defaults counts as neutral too.
    inputs.colorAdjustmentIsNeutral = store.color.colorAdjustment(displayID_) == ColorAdjustment();
    inputs.labBusy = state.colorPathLabBusyDisplayIDs.value().contains(displayID_);
    // A display without an entry leaves inputs.status as it was constructed. The map is searched
    // rather than indexed, so drawing does not add an entry.
    if (const auto status = state.colorPathLabStatuses.value().find(displayID_);
        status != state.colorPathLabStatuses.value().end()) {
        inputs.status = status->second;
    }
    inputs.observation = store.lab.colorPathLabObservation(displayID_);
    inputs.hasColorProfileTarget = store.lab.privateDisplayLabColorProfileTarget(displayID_).has_value();
    inputs.hasActiveColorProfileExperiment = store.lab.hasActivePrivateDisplayLabColorProfileExperiment(displayID_);
    inputs.isBuiltin = display != displays.end() && display->isBuiltin;
    // Settling counts as probing: a display that has left the busy set but is still in the
    // settling set gives true here. The model therefore cannot tell the two apart.
    inputs.probeRunningOrSettling = state.ddcProbeBusyDisplayIDs.value().contains(displayID_) ||
                                    state.ddcProbeSettlingDisplayIDs.value().contains(displayID_);
    inputs.ddcBusy = store.monitors.isDDCBusy(displayID_);
    const auto model = ColorPathLabModel::make(inputs);

    // The three helpers take Korean source text and look it up through context.text() themselves,
    // so callers pass it untranslated. They capture locals by reference and must not outlive this
    // call.
    const auto heading = [&](QVBoxLayout* into, const char* korean) {
        into->addWidget(
            makeDisplayColorText(this, context, context.text(korean), FontStyle::caption, false, FontWeight::semibold));
    };
    const auto note = [&](QVBoxLayout* into, const std::string& korean) {
        into->addWidget(makeDisplayColorText(this, context, context.text(korean), FontStyle::caption2, true));
    };
    // Without a line nothing is added, so callers can pass the model's optional status unchecked.
    const auto status = [&](QVBoxLayout* into, const std::optional<ColorPathLabStatus>& line) {
        if (!line) return;
        into->addWidget(makeDisplayColorStatusLine(this, context, colorPathLabStatusSymbol(line->kind),
                                                   context.text(line->message)));
    };

    content_->addWidget(makeDisplayColorText(this, context, context.text("색상 경로 호환성"), FontStyle::callout, false,
                                             FontWeight::semibold));
    content_->addWidget(makeDisplayColorText(
        this, context,
        context.text(
            "같은 모니터도 직접 연결과 DisplayLink 같은 간접 연결에서 결과가 다를 수 있습니다. 선택한 화면에서 "
            "전송 테이블, 색상 프로파일, 모니터 자체 제어 경로를 각각 확인합니다."),
        FontStyle::caption, true));

    // Block 1: transfer table.
    QVBoxLayout* transfer = colorPathBlock(content_);
    heading(transfer, "1. Ulvo 전송 테이블");
    note(transfer, "현재 저장된 Ulvo 색상값을 이 화면에 다시 보내고 창 시스템에서 읽은 값과 비교합니다. 이미 같은 값이 "
                   "적용돼 있었다면 새 변화가 없을 수 있으므로, 현재 저장한 색감이 보이는지를 확인합니다.");
    transferTable_ = new ChipButton(context, context.text("현재 색상값 전송·확인"), ChipProminence::neutral, this);
    transferTable_->setEnabled(model.transferTableEnabled);
    transferTable_->setToolTip(context.text(model.transferTableHelp));
    QObject::connect(transferTable_, &QAbstractButton::clicked, this, [this] {
        environment_.context.facets().lab.runPrivateDisplayLabTransferTableExperiment(displayID_);
    });
    transfer->addWidget(transferTable_, 0, Qt::AlignLeft);
    // The help text is already the button's tooltip. The model decides when it is also written out
    // below the button.
    if (model.showsTransferTableHelpNote) note(transfer, model.transferTableHelp);
    status(transfer, model.transferTableStatus);
    // The read-back and the on-screen result are separate rows, since the window system can report
    // the sent values while the screen shows no change. The two answer buttons exist only when the
    // model supplies these rows.
    if (model.observationRows) {
        const auto& rows = *model.observationRows;
        const auto valueLabel = [&](const std::string& korean) {
            auto* label = makeDisplayColorText(this, context, context.text(korean), FontStyle::caption, true);
            label->setAlignment(Qt::AlignRight);
            return label;
        };
        transfer->addWidget(makeDisplayColorLabelledRow(this, context, context.text("창 시스템 읽기 확인"),
                                                        valueLabel(rows.readBackValue)));
        note(transfer, rows.readBackExplanation);
        transfer->addWidget(
            makeDisplayColorLabelledRow(this, context, context.text("실제 화면"), valueLabel(rows.visualValue)));
        note(transfer, rows.visualExplanation);
        auto* visible = new ChipButton(context, context.text("저장한 색감이 보임"), ChipProminence::neutral, this);
        auto* ignored =
            new ChipButton(context, context.text("저장한 색감이 보이지 않음"), ChipProminence::neutral, this);
        // The click only records the user's answer, true for visible and false for not visible.
        // The row above takes its text from the model on a later draw.
        QObject::connect(visible, &QAbstractButton::clicked, this, [this] {
            environment_.context.facets().lab.recordPrivateDisplayLabVisualResult(displayID_, true);
        });
        QObject::connect(ignored, &QAbstractButton::clicked, this, [this] {
            environment_.context.facets().lab.recordPrivateDisplayLabVisualResult(displayID_, false);
        });
        // Side by side while the row fits, one under the other in a narrow card.
        auto* answers = new DisplayColorFlowLayout(8);
        answers->addWidget(visible);
        answers->addWidget(ignored);
        transfer->addLayout(answers);
    }

    // Block 2: registry profile.
    QVBoxLayout* profile = colorPathBlock(content_);
    heading(profile, "2. 색상 프로파일");
    note(profile, "전송 테이블과 다른 시스템 색상 경로를 시험합니다. Ulvo 색감은 그대로 두고 저채도 변화만 따로 "
                  "확인하세요. 실험 뒤에는 실험 전 프로파일로 복원할 수 있습니다.");
    // One button serves both ways: the model picks the title and the accent look for restoring or
    // the neutral look for starting. The click does not rely on this choice, as
    // requestColorProfileExperiment() asks the store again.
    colorProfile_ =
        new ChipButton(context, context.text(model.colorProfileButtonTitle),
                       model.colorProfileButtonRestores ? ChipProminence::accent : ChipProminence::neutral, this);
    colorProfile_->setEnabled(model.colorProfileButtonEnabled);
    QObject::connect(colorProfile_, &QAbstractButton::clicked, this, [this] { requestColorProfileExperiment(); });
    profile->addWidget(colorProfile_, 0, Qt::AlignLeft);
    status(profile, model.colorProfileStatus);
    if (model.showsNoColorProfileTargetNote) {
        note(profile, "색상 프로파일 정보를 먼저 새로고침하거나, 동일하게 보이는 모니터를 구분해야 합니다.");
    }

    // Block 3: the monitor's own control.
    QVBoxLayout* monitor = colorPathBlock(content_);
    heading(monitor, "3. 모니터 자체 제어");
    note(monitor, "모니터가 DDC/CI에 응답하는지만 확인합니다. 지원 항목은 모니터 제어 영역에 나타나며, 색온도나 전체 "
                  "색상 보정을 대신한다고 보장하지 않습니다.");
    monitorCheck_ = new ChipButton(context, context.text("모니터 기능 확인"), ChipProminence::neutral, this);
    monitorCheck_->setEnabled(model.monitorCheckEnabled);
    QObject::connect(monitorCheck_, &QAbstractButton::clicked, this,
                     [this] { environment_.context.facets().monitors.probeDDC(displayID_); });
    monitor->addWidget(monitorCheck_, 0, Qt::AlignLeft);
    // Each result adds one item: a waiting line, a note or the badge. The model has already ranked
    // the conditions, so no input is tested again here.
    switch (model.monitorResult) {
    case ColorPathLabMonitorResult::probing:
        monitor->addWidget(
            makeDisplayColorStatusLine(this, context, "hourglass", context.text("모니터 기능 확인 중…")));
        break;
    case ColorPathLabMonitorResult::otherActivity:
        monitor->addWidget(
            makeDisplayColorStatusLine(this, context, "hourglass", context.text("다른 모니터 작업이 진행 중입니다.")));
        break;
    case ColorPathLabMonitorResult::builtIn:
        note(monitor, "내장 디스플레이는 모니터 DDC/CI 확인 대상이 아닙니다.");
        break;
    case ColorPathLabMonitorResult::capabilityBadge:
        // The badge is resolved with the same ddcBusy value the model was given, so the badge and
        // the button above it describe the same moment.
        monitor->addWidget(new DDCCapabilityBadgeInlineView(
            context, store.monitors.resolveDDCCapabilityBadge(displayID_, inputs.ddcBusy), false, this));
        break;
    }
}

// Starts or restores the profile trial, depending on whether one is active for this display at the
// click. Without a target it returns before any question is asked.
void ColorPathLabSection::requestColorProfileExperiment() {
    const DisplayStoreFacets& store = environment_.context.facets();
    // Asked again at the tap: the target of the last draw may be stale.
    const auto target = store.lab.privateDisplayLabColorProfileTarget(displayID_);
    if (!target) return;
    // Decided once, before the question, and copied into the closure together with the target. If
    // the trial's state changes while the question is open, the confirmed action is still the one
    // the question named. The closure does not capture this, so it does not need the section to
    // exist when it runs.
    const bool restores = store.lab.hasActivePrivateDisplayLabColorProfileExperiment(displayID_);
    environment_.confirmations.request(restores ? DestructiveActionKind::restorePreExperimentColorProfile
                                                : DestructiveActionKind::startColorProfileExperiment,
                                       store.displays.displayLabel(displayID_), DestructiveConfirmationStyle::standard,
                                       [&store, target = *target, restores] {
                                           if (restores) {
                                               store.lab.restorePrivateDisplayLabColorProfileExperiment(target);
                                           } else {
                                               store.lab.applyPrivateDisplayLabColorProfileExperiment(target);
                                           }
                                       });
}

} // namespace ulvo
