/*
 * Builds the widgets for one display's monitor controls in the constructor and later changes their
 * text, values and visibility in render(). A change in a watched store field leads to render(),
 * which gathers the inputs in monitorControlsInputs(), lets DisplayMonitorControls::present()
 * decide what is shown, and copies the result into the rows. User input takes the opposite path:
 * callbacks given to the rows and menu actions call the store facets with the display id captured
 * when they were made. The input menu's entries and the source chips are rebuilt instead of
 * updated, and then only when the stored key they were built from differs. The widgets have to
 * exist before the first render, since render() dereferences them without a test.
 */
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"

#include <algorithm>
#include <cmath>
#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "Views/Bridge/InterfaceText.h"
#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/Components/AdjustmentNudge.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/DDC/DDCInputSource.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/MainWindow/Display/DisplayMonitorControls.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreInputSourceOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/MonitorRowAvailability.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/HardwareWriteTag.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/DisplayPageText.h"

namespace ulvo {

namespace {

// The section's inputs for the display as the store holds it now.
DisplayMonitorControlsInputs monitorControlsInputs(const DisplayStoreFacets& store, DisplayID displayID,
                                                   const DisplaySnapshot* display) {
    const auto& state = store.stateSource.state();
    DisplayMonitorControlsInputs inputs;
    // A null display means the store does not list the id; hardwareBrightness then keeps its
    // default, while the remaining inputs are still looked up by id.
    if (display) inputs.hardwareBrightness = display->hardwareBrightness;
    // The rows follow what the capability card says: this run's reading, else the saved check
    // while it holds. A write needs this run's reading (the store reads such a monitor again after
    // each refresh), so until then the saved values are shown and nothing takes input.
    inputs.snapshot = store.monitors.monitorControlEvidence(displayID);
    // A missing reading is folded into the busy flag, so the model has one condition to follow:
    // with a saved check but no entry in ddcSnapshots this is true even when isDDCBusy() returns
    // false.
    inputs.isDDCBusy = store.monitors.isDDCBusy(displayID) || !state.ddcSnapshots.value().contains(displayID);
    inputs.brightnessSyncEnabled = state.brightnessSyncEnabled.value();
    inputs.calibrationUnavailableReason = store.brightness.brightnessSyncCalibrationUnavailableReason(displayID);
    inputs.calibrationOffset = store.brightness.brightnessSyncCalibrationOffset(displayID);
    inputs.customSources = store.inputSources.customDDCInputSources(displayID);
    inputs.customInputUnavailableReason = store.inputSources.customDDCInputSourceUnavailableReason(displayID);
    // Without a descriptor, identityConfidence keeps the default of DisplayMonitorControlsInputs.
    if (const auto descriptor = store.displays.identityDescriptor(displayID))
        inputs.identityConfidence = descriptor->confidence;
    inputs.language = store.displays.language();
    return inputs;
}

// Looks the status up under the pair of display and control code, so two controls of one monitor
// keep separate states. nullopt means the store holds no entry for that pair.
std::optional<DDCWriteStatus> monitorControlWriteStatus(const DisplayStoreState& state, DisplayID displayID,
                                                        DDCVCPCode code) {
    const auto& statuses = state.ddcWriteStatuses.value();
    const auto found = statuses.find(DDCWriteKey{displayID, code});
    if (found == statuses.end()) return std::nullopt;
    return found->second;
}

// A row's inputs before the first render: reads 0 and writes nothing.
NativeSliderRowInputs restingSliderRowInputs(const char* title) {
    NativeSliderRowInputs inputs;
    inputs.title = title;
    // Both callbacks are filled in so that the row has something to call until render() supplies
    // the real pair.
    inputs.value.get = [] { return 0.0; };
    inputs.value.set = [](double) {};
    return inputs;
}

// The placeholder for a DDC row until render() gives it real inputs. Its commit returns false,
// through the same channel that later carries the result of setDDCControl().
NativeDDCSliderRowInputs restingMonitorRowInputs(const char* title) {
    NativeDDCSliderRowInputs inputs;
    inputs.title = title;
    inputs.control.onCommit = [](double) { return false; };
    return inputs;
}

void copyMonitorControlText(const std::string& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    }
}

} // namespace

// Holds what the menu entries depend on. renderInputMenu() compares a fresh value with the stored
// one and returns early when they are equal, so whatever shapes an entry's title, enabled state or
// callback has to be a field here; a value left out would leave stale entries in the menu.
struct DisplayMonitorControlsSection::BuiltInputMenu {
    // The actions capture the id, so two monitors with identical items still need their own
    // actions.
    DisplayID displayID;
    // The custom section's heading is translated while the menu is built, so a language change has
    // to rebuild it even if the items compare equal.
    Language language;
    std::vector<DisplayInputSourceMenuItem> builtInItems;
    std::vector<DisplayInputSourceMenuItem> customItems;

    // The defaulted comparison goes member by member, so a field added later joins the key by
    // itself.
    bool operator==(const BuiltInputMenu&) const = default;
};

// Holds what the chips are made from. They receive colours and fonts at creation and later renders
// do not restyle them, so a change of theme or font reaches them through a difference in this key.
struct DisplayMonitorControlsSection::BuiltChips {
    DisplayID displayID;
    Language language;
    std::vector<CustomDDCInputSource> sources;
    // Colours are compared as 8 bits per channel with alpha, the same precision as the HexArgb
    // text in a chip's style sheet.
    QRgb fill;
    QRgb nameColor;
    QRgb valueColor;
    QFont font;
    QFont valueFont;

    bool operator==(const BuiltChips&) const = default;
};

// Creates the widgets from top to bottom, then subscribes to the store and renders. context and
// confirmations are kept as references, so both must outlive the section. Qt parents own the
// widgets, which is why the members are raw pointers that the destructor does not delete.
DisplayMonitorControlsSection::DisplayMonitorControlsSection(ViewContext& context,
                                                             DestructiveConfirmationCoordinator& confirmations,
                                                             DisplayID displayID,
                                                             std::function<void()> manageCustomInputSources,
                                                             QWidget* parent)
    : QWidget(parent), context_(context), confirmations_(confirmations), displayID_(displayID),
      manageCustomInputSources_(std::move(manageCustomInputSources)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    intro_ = makeDisplayPageLabel(this, true);
    layout->addWidget(intro_);
    // Starts without a parent because it is handed to the DisclosureGroup below as its content.
    detailsText_ = makeDisplayPageLabel(nullptr, true);
    details_ = new DisclosureGroup(context_, QString(), detailsText_, false, this);
    layout->addWidget(details_);

    // One container lets render() show or hide the sync part with a single call, while the
    // children's own visibility chooses between the reason and the slider.
    syncBox_ = new QWidget(this);
    auto* syncLayout = new QVBoxLayout(syncBox_);
    syncLayout->setContentsMargins(0, 0, 0, 0);
    syncLayout->setSpacing(6);
    syncLabel_ = makeDisplayPageLabel(syncBox_, true);
    syncLayout->addWidget(syncLabel_);
    calibrationReason_ = makeDisplayPageLabel(syncBox_, true);
    syncLayout->addWidget(calibrationReason_);
    calibration_ = new NativeSliderRow(context_, restingSliderRowInputs("밝기 맞춤 보정"), syncBox_);
    syncLayout->addWidget(calibration_);
    calibrationNote_ = makeDisplayPageLabel(syncBox_, true);
    syncLayout->addWidget(calibrationNote_);
    layout->addWidget(syncBox_);

    auto* legendRow = new QHBoxLayout;
    legendRow->setSpacing(7);
    // Not kept in a member because render() does not touch it; the section owns it as its parent.
    legendRow->addWidget(new HardwareWriteTag(context_, true, this), 0, Qt::AlignTop);
    legend_ = makeDisplayPageLabel(this, true);
    legendRow->addWidget(legend_, 1);
    layout->addLayout(legendRow);

    builtInBrightness_ = new NativeSliderRow(context_, restingSliderRowInputs("밝기"), this);
    layout->addWidget(builtInBrightness_);

    // One row per slider the model lists, made here in its order so that Tab reaches them in the
    // order they are drawn (a widget made later would join the end of the window's Tab chain).
    for (const auto& spec : DisplayMonitorControls::monitorSliderSpecs) {
        auto* row = new NativeSliderRow(context_, restingMonitorRowInputs(spec.title), this);
        // A child widget that was not hidden explicitly appears together with its parent. render()
        // shows the rows the presentation lists.
        row->hide();
        layout->addWidget(row);
        // The code stored beside the widget is what ddcRowWidget() searches by, and the vector's
        // order is the one ddcRows() returns.
        ddcRowWidgets_.emplace_back(spec.code, row);
    }

    // The input source's widgets share this parent, so a monitor without the control loses the
    // whole block through one setVisible() call.
    inputBlock_ = new QWidget(this);
    auto* inputLayout = new QVBoxLayout(inputBlock_);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(6);
    auto* inputLabels = new QVBoxLayout;
    inputLabels->setSpacing(2);
    inputTitle_ = makeDisplayPageLabel(inputBlock_, true);
    inputSubtitle_ = makeDisplayPageLabel(inputBlock_, true);
    inputLabels->addWidget(inputTitle_);
    inputLabels->addWidget(inputSubtitle_);
    inputLayout->addLayout(inputLabels);
    // The controls get a line of their own: the menu's title grows with a custom source's name.
    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    inputRow->addWidget(new HardwareWriteTag(context_, true, inputBlock_), 0, Qt::AlignVCenter);
    // A push button draws its menu indicator beside the title, never over it.
    inputMenu_ = new QPushButton(inputBlock_);
    // setMenu() does not take ownership of the menu, so the button is made its parent to have it
    // deleted.
    menu_ = new QMenu(inputMenu_);
    inputMenu_->setMenu(menu_);
    inputRow->addWidget(inputMenu_, 0, Qt::AlignVCenter);
    inputRow->addStretch(1);
    inputLayout->addLayout(inputRow);
    // The manage button on the next line: beside the menu both were squeezed and cut at both
    // ends in the page's narrow column.
    manage_ = new QPushButton(inputBlock_);
    // An empty manageCustomInputSources is allowed and makes the button do nothing; calling an
    // empty std::function would throw.
    connect(manage_, &QPushButton::clicked, this, [this] {
        if (manageCustomInputSources_) manageCustomInputSources_();
    });
    inputLayout->addWidget(manage_, 0, Qt::AlignLeft);
    inputNote_ = makeDisplayPageLabel(inputBlock_, true);
    inputLayout->addWidget(inputNote_);
    inputWarning_ = makeDisplayPageLabel(inputBlock_, true);
    inputLayout->addWidget(inputWarning_);
    chips_ = new QWidget(inputBlock_);
    chipsLayout_ = new QVBoxLayout(chips_);
    chipsLayout_->setContentsMargins(0, 0, 0, 0);
    chipsLayout_->setSpacing(6);
    inputLayout->addWidget(chips_);
    layout->addWidget(inputBlock_);

    // Created after the widgets because its callback runs render(). It is also the last data
    // member of the class and so the first one destroyed, while the keys and references that
    // render() uses are still alive.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    const auto& state = context_.state();
    // A store field that affects the output needs a watch here, otherwise its change stays unseen
    // until something else triggers a render.
    binding_->watch(state.displays);
    binding_->watch(state.ddcSnapshots);
    binding_->watch(state.ddcCapabilityCache);
    binding_->watch(state.ddcWriteStatuses);
    watchDisplayPageDDCActivity(*binding_, state);
    binding_->watch(state.hardwareBrightnessWriteFailures);
    binding_->watch(state.brightnessSyncEnabled);
    binding_->watch(state.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    binding_->watch(state.customDDCInputSourcesByDisplayIdentity);
    binding_->watch(state.displayAliasesByKey);
    context_.watchEnvironment(*binding_);
    // Replaces the resting inputs with real ones. The watches are registered first, and
    // setDisplayID() uses the same call later.
    binding_->renderNow();
}

// Defaulted here and not in the header because the unique_ptr members need BuiltInputMenu,
// BuiltChips and StoreBinding as complete types to delete them.
DisplayMonitorControlsSection::~DisplayMonitorControlsSection() = default;

// Points the existing widgets at another display. Rows shown by this render get callbacks with the
// new id, and since the keys of the menu and the chips contain the id, a shown input block
// rebuilds both even when the two displays have equal lists.
void DisplayMonitorControlsSection::setDisplayID(DisplayID displayID) {
    displayID_ = displayID;
    binding_->renderNow();
}

// Turns the store's state into one presentation and writes it to the widgets part by part. Where
// an optional part is absent, its widgets are hidden and their inputs are skipped, so a hidden row
// keeps the inputs of its last visible render until it is shown again.
void DisplayMonitorControlsSection::render() {
    const DisplayStoreFacets& store = context_.facets();
    const auto& state = context_.state();
    // Points into the store's list of displays, so it is used within this pass and not captured by
    // a callback.
    const auto* display = displayPageSnapshot(state, displayID_);
    const auto inputs = monitorControlsInputs(store, displayID_, display);
    const auto presentation = DisplayMonitorControls::present(inputs);
    const QColor secondary = context_.secondaryLabelColor();
    const auto caption = FontStyle::caption;

    styleDisplayPageLabel(context_, *intro_,
                          context_.text("하드웨어 밝기와 입력 전환은 지원되는 외장 모니터에서만 보입니다."), caption,
                          secondary);
    intro_->setToolTip(
        context_.text("대표 표준은 DDC/CI입니다. 케이블·허브·모니터 설정에 따라 응답하지 않을 수 있습니다."));
    details_->setTitle(context_.text("자세히"));
    styleDisplayPageLabel(
        context_, *detailsText_,
        context_.text("DDC/CI는 컴퓨터가 외장 모니터에 밝기나 입력 변경을 요청하는 방식입니다. 응답하지 "
                      "않아도 화면 색감과 프리셋은 계속 사용할 수 있습니다."),
        caption, secondary);

    // Brightness sync and its calibration.
    syncBox_->setVisible(presentation.showsBrightnessSync);
    // The box follows showsBrightnessSync and its contents follow calibration, so the optional is
    // tested separately before it is read.
    if (presentation.calibration) {
        const auto& calibration = *presentation.calibration;
        styleDisplayPageLabel(context_, *syncLabel_, QStringLiteral("⇄ ") + context_.text("밝기 동기화 켜짐"), caption,
                              secondary);
        calibrationReason_->setVisible(calibration.unavailableReason.has_value());
        // The reason and the slider exclude each other: with a reason set, the slider and its note
        // disappear and the message takes their place.
        calibration_->setVisible(!calibration.unavailableReason);
        calibrationNote_->setVisible(!calibration.unavailableReason);
        if (calibration.unavailableReason) {
            styleDisplayPageLabel(context_, *calibrationReason_,
                                  QStringLiteral("⚠ ") + QString::fromStdString(*calibration.unavailableReason),
                                  caption, secondary);
        } else {
            NativeSliderRowInputs row;
            row.title = "밝기 맞춤 보정";
            row.subtitle = "이 모니터의 밝기 차이 보정 · 다음 밝기 동기화부터 적용";
            row.valueText = calibration.valueText;
            // Copied, so that a callback keeps addressing the display it was made for even if
            // displayID_ changes afterwards.
            const DisplayID id = displayID_;
            // Asks the store at the time of the call, unlike the built-in brightness row, whose
            // getter returns the level captured by its render.
            row.value.get = [&store, id] { return store.brightness.brightnessSyncCalibrationOffset(id); };
            row.value.set = [&store, id](double offset) {
                (void)store.brightness.setBrightnessSyncCalibrationOffset(offset, id);
            };
            row.range = {DisplayMonitorControls::calibrationMinimum, DisplayMonitorControls::calibrationMaximum};
            // The offset is a fraction, so a step of 0.01 is one percentage point: from 0.05 a
            // nudge up leads to 0.06, or from 5 to 6 points.
            row.nudgeStep = 0.01;
            row.valueFormatter = [](double offset) { return BrightnessSyncCalibration::offsetPercentText(offset); };
            row.numericInputStyle = NumericAdjustmentStyle::signedPercentPoints;
            row.allowsOutOfRangeClamping = true;
            calibration_->setInputs(std::move(row));
            calibration_->setToolTip(context_.text("양수는 동기화 때 이 모니터를 더 밝게, 음수는 더 어둡게 맞춥니다. "
                                                   "현재 밝기를 즉시 쓰지 않습니다."));
            // The note tells the user the formula: source brightness minus the source's offset
            // plus this monitor's offset. By it, a source at 0.60 with offset 0.05 and a monitor
            // offset of -0.10 give 0.60 - 0.05 - 0.10 = 0.45.
            styleDisplayPageLabel(context_, *calibrationNote_,
                                  context_.text("보정은 원본 밝기에서 원본 보정을 뺀 뒤 대상 보정을 더해 계산합니다. "
                                                "자동 측정이나 곡선 보정은 하지 않습니다."),
                                  caption, secondary);
        }
    }

    styleDisplayPageLabel(context_, *legend_, context_.text("표식이 있는 항목은 모니터에 바로 기록됩니다."), caption,
                          secondary);

    // The platform's brightness.
    builtInBrightness_->setVisible(presentation.builtInBrightness.has_value());
    if (presentation.builtInBrightness) {
        NativeSliderRowInputs row;
        row.title = "밝기";
        row.subtitle = "시스템이 제공하는 값";
        row.valueText = presentation.builtInBrightness->valueText;
        // Fixed for this render. The level comes from the display's entry in state.displays, which
        // is watched, so a new one arrives with another render and a new getter.
        const double level = presentation.builtInBrightness->value;
        const DisplayID id = displayID_;
        row.value.get = [level] { return level; };
        row.value.set = [&store, id](double value) { store.brightness.setHardwareBrightness(value, id); };
        row.range = {DisplayMonitorControls::builtInBrightnessMinimum, 1.0};
        // The level is a fraction with 1.0 as its top, so a nudge moves it by one percent, for
        // example from 0.50 to 0.51.
        row.nudgeStep = 0.01;
        row.valueFormatter = [](double value) { return AdjustmentNudge::percentText(value); };
        row.numericInputStyle = NumericAdjustmentStyle::normalizedPercent;
        row.isDirectHardwareWrite = true;
        // Failures are stored per display. The row's inputs are built afresh each time, so once
        // the store drops the entry, the next render passes no failure to the row.
        if (const auto failure = state.hardwareBrightnessWriteFailures.value().find(id);
            failure != state.hardwareBrightnessWriteFailures.value().end()) {
            row.hardwareWriteFailure = failure->second;
        }
        builtInBrightness_->setInputs(std::move(row));
        builtInBrightness_->setToolTip(
            context_.text("일부 내장 디스플레이가 시스템 백라이트 제어로 노출하는 밝기 값입니다."));
    }

    // The monitor's own controls. A row shown before and now is never hidden in between: hiding
    // it would drop its keyboard focus and the value it is still taking to the monitor.
    std::vector<NativeSliderRow*> shown;
    for (const auto& row : presentation.ddcRows) {
        NativeSliderRow* widget = ddcRowWidget(row.code);
        // Rows exist for the codes in monitorSliderSpecs; another code in the presentation is
        // passed over and shows nothing.
        if (widget == nullptr) continue;
        shown.push_back(widget);
        NativeDDCSliderRowInputs rowInputs;
        rowInputs.title = row.title;
        rowInputs.subtitle = row.subtitle;
        rowInputs.valueText = row.valueText;
        rowInputs.control.value = row.value;
        rowInputs.control.range = {row.rangeLowerBound, row.rangeUpperBound};
        rowInputs.control.maximumRawValue = row.maximumRawValue;
        rowInputs.control.writeStatus = monitorControlWriteStatus(state, displayID_, row.code);
        const DisplayID id = displayID_;
        // Copied because row refers into presentation, a local that is gone by the time the user
        // moves the slider.
        const DDCVCPCode code = row.code;
        rowInputs.control.onCommit = [&store, id, code](double value) {
            return store.monitors.setDDCControl(code, value, id);
        };
        widget->setInputs(std::move(rowInputs));
        // A pending write does not hold the row: a further step joins the write waiting for the
        // monitor (its pending text stays in the status line), and the focus stays on the row.
        widget->setEnabled(monitorRowsTakeValues(state, displayID_) && state.ddcSnapshots.value().contains(displayID_));
        widget->setToolTip(context_.text("이 값은 모니터에 직접 기록됩니다."));
    }
    // Runs after the inputs are set, so a row that was hidden appears with its new values already
    // in place. For a row that stays visible, setVisible(true) changes nothing, which is what
    // keeps its focus.
    for (const auto& [code, widget] : ddcRowWidgets_) {
        widget->setVisible(std::find(shown.begin(), shown.end(), widget) != shown.end());
    }

    // The input source.
    inputBlock_->setVisible(presentation.inputSource.has_value());
    if (presentation.inputSource) {
        const auto& block = *presentation.inputSource;
        styleDisplayPageLabel(context_, *inputTitle_, context_.text("입력 소스"), FontStyle::body,
                              context_.primaryLabelColor());
        styleDisplayPageLabel(context_, *inputSubtitle_, context_.text("하드웨어 입력 전환"), caption, secondary);
        // Qt reads an ampersand in a button or action title as a shortcut mark, so titles that can
        // contain a name given by the user go through withoutMnemonic() first.
        inputMenu_->setText(withoutMnemonic(QString::fromStdString(block.menuTitle)));
        // Read as what it chooses; the source it shows now ("현재: …") is said after it.
        inputMenu_->setAccessibleName(context_.text("입력 소스"));
        // Has to follow setText(), since the description is read back from the button.
        inputMenu_->setAccessibleDescription(inputMenu_->text());
        inputMenu_->setFont(context_.font(FontStyle::callout));
        inputMenu_->setEnabled(block.isMenuEnabled);
        manage_->setText(withoutMnemonic(context_.text("사용자 지정 입력 관리…")));
        manage_->setFont(context_.font(FontStyle::callout));
        // The style keeps only a few pixels between the title and the button's edges, where the
        // focus ring is drawn: the title keeps the ring's room on every side.
        const QFontMetricsF manageMetrics(manage_->font());
        // The metrics are fractional and rounded up so that no part of a pixel is lost. If the
        // text measured 120.2 and the room were 4, the minimum width would be 121 + 2 * (4 + 1) =
        // 131.
        manage_->setMinimumSize(static_cast<int>(std::ceil(manageMetrics.horizontalAdvance(manage_->text()))) +
                                    2 * (focusRingContentRoom + 1),
                                static_cast<int>(std::ceil(manageMetrics.height())) + 2 * (focusRingContentRoom + 1));
        styleDisplayPageLabel(context_, *inputNote_, context_.text("입력 전환 후 화면이 잠시 사라질 수 있습니다."),
                              caption, secondary);
        inputWarning_->setVisible(block.warningLine.has_value());
        if (block.warningLine) {
            styleDisplayPageLabel(context_, *inputWarning_, QString::fromStdString(*block.warningLine), caption,
                                  secondary);
        }
        // Both calls compare their key first and return without touching a widget when nothing
        // they depend on has changed.
        renderInputMenu(block);
        renderChips();
    }
}

// Fills the menu with the built-in inputs, followed by the custom ones under a heading. An
// unchanged menu is left alone, because rebuilding deletes its actions, and renders can arrive
// while the user has it open.
void DisplayMonitorControlsSection::renderInputMenu(const DisplayInputSourceBlock& block) {
    BuiltInputMenu built{displayID_, context_.language(), block.builtInItems, block.customItems};
    // The stored key is null until the first build, so the first call goes on to fill the menu.
    if (builtInputMenu_ && *builtInputMenu_ == built) return;
    builtInputMenu_ = std::make_unique<BuiltInputMenu>(std::move(built));
    const DisplayStoreFacets& store = context_.facets();
    // Deletes the old actions, which the menu owns, and their connections with them, so no entry
    // bound to an earlier display id stays behind.
    menu_->clear();
    const DisplayID id = displayID_;
    for (const auto& item : block.builtInItems) {
        // Copied out of the item for the callback, which runs after the block is gone.
        const auto value = item.rawValue;
        QAction* action = menu_->addAction(withoutMnemonic(QString::fromStdString(item.title)));
        // A built-in input switches at once: the monitor's own buttons undo it just as easily.
        connect(action, &QAction::triggered, this, [&store, id, value] {
            (void)store.monitors.setDDCControl(DDCVCPCode::inputSource, value, id, DDCWriteRequestKind::discreteAction);
        });
    }
    // Without custom sources the separator and heading are left out. The key is already stored at
    // this point, so the shorter menu counts as built.
    if (block.customItems.empty()) return;
    menu_->addSeparator();
    menu_->addSection(context_.text("사용자 지정 입력 소스"));
    for (const auto& item : block.customItems) {
        QAction* action = menu_->addAction(withoutMnemonic(QString::fromStdString(item.title)));
        action->setEnabled(item.isEnabled);
        // Precondition: an item in customItems carries its source. The copy is what the
        // confirmation names and what is switched to, even if the stored list changes while the
        // question is open.
        const CustomDDCInputSource source = *item.customSource;
        connect(action, &QAction::triggered, this, [this, &store, id, source] {
            // A custom value may blank the screen on an input the user cannot see: confirm first.
            (void)confirmations_.request(
                DestructiveActionKind::switchInputSource, DisplayMonitorControls::customInputSwitchTarget(source),
                DestructiveConfirmationStyle::standard,
                [&store, id, source] { (void)store.inputSources.setCustomDDCInputSource(source, id); });
        });
    }
}

// Makes one chip with name, raw value and copy button for each custom source of the display. The
// sources are read from the store and not from the block, so the chips do not depend on how the
// menu presents them.
void DisplayMonitorControlsSection::renderChips() {
    auto storedSources = context_.facets().inputSources.customDDCInputSources(displayID_);
    const QColor fill = context_.color(ThemeToken::surface, 0.7);
    BuiltChips built{displayID_,
                     context_.language(),
                     std::move(storedSources),
                     fill.rgba(),
                     context_.primaryLabelColor().rgba(),
                     context_.secondaryLabelColor().rgba(),
                     context_.font(FontStyle::caption),
                     context_.font(FontStyle::caption, std::nullopt, FontDesign::monospaced)};
    if (builtChips_ && *builtChips_ == built) return;
    builtChips_ = std::make_unique<BuiltChips>(std::move(built));
    // Refers to the list inside the stored key, because storedSources was moved from above.
    const auto& sources = builtChips_->sources;
    // takeAt() hands over the layout item but not the widget it manages, so the two are disposed
    // of separately; it returns null once the layout is empty, which ends the loop.
    while (auto* item = chipsLayout_->takeAt(0)) {
        if (auto* widget = item->widget()) {
            // Hiding takes the old chip off the screen at once, while deleteLater() waits for the
            // event loop, so a signal handler still running in one of its buttons can finish.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // A hidden widget takes no room in the block's layout, so an empty list leaves no gap.
    chips_->setVisible(!sources.empty());
    for (const auto& source : sources) {
        auto* chip = new QWidget(chips_);
        // The style sheet selects this name, which keeps the background and rounded corners on the
        // chip itself; without a selector the labels and the button inside would receive them too.
        chip->setObjectName(QStringLiteral("customInputChip"));
        // Tells Qt to paint this plain QWidget's background from its style sheet.
        chip->setAttribute(Qt::WA_StyledBackground, true);
        // HexArgb writes the alpha channel as well (#AARRGGBB); the default name format would drop
        // it and make the fill opaque.
        chip->setStyleSheet(QStringLiteral("#customInputChip { background: %1; border-radius: 10px; }")
                                .arg(fill.name(QColor::HexArgb)));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(5);
        auto* name = makeDisplayPageLabel(chip, false);
        // A name the user gave is shown as stored.
        styleDisplayPageLabel(context_, *name, QString::fromStdString(source.name), FontStyle::caption,
                              context_.primaryLabelColor());
        row->addWidget(name);
        // The same string is shown and copied, so the clipboard receives exactly what the chip
        // displays.
        const auto valueLabel = CustomDDCInputSource::rawValueLabel(source.rawValue);
        auto* value = makeDisplayPageLabel(chip, false);
        styleDisplayPageLabel(context_, *value, QString::fromStdString(valueLabel), FontStyle::caption,
                              context_.secondaryLabelColor());
        // Set after styleDisplayPageLabel(), which takes no font design and would replace the
        // monospaced font in the other order.
        value->setFont(context_.font(FontStyle::caption, std::nullopt, FontDesign::monospaced));
        row->addWidget(value);
        // A word, not a symbol: no installed font draws the copy sign, which showed as an empty box.
        auto* copy = new QPushButton(context_.text("복사"), chip);
        copy->setFlat(true);
        copy->setCursor(Qt::PointingHandCursor);
        // Said with the source whose value it copies: every chip has one.
        copy->setAccessibleName(
            accessibleNameForItem(context_.text("값 복사"), QString::fromStdString(source.name), context_.language()));
        copy->setToolTip(context_.text("값 복사"));
        copy->setFont(context_.font(FontStyle::caption));
        connect(copy, &QPushButton::clicked, this, [valueLabel] { copyMonitorControlText(valueLabel); });
        row->addWidget(copy);
        chipsLayout_->addWidget(chip, 0, Qt::AlignLeft);
    }
}

// Searches the pairs in creation order and returns the first match, so the model is expected to
// list a code once.
NativeSliderRow* DisplayMonitorControlsSection::ddcRowWidget(DDCVCPCode code) const {
    for (const auto& [rowCode, widget] : ddcRowWidgets_) {
        if (rowCode == code) return widget;
    }
    return nullptr;
}

// isVisibleTo(this) tells whether the row would show if the section were shown, so the answer does
// not depend on the window being open. A hidden row is reported as null.
NativeSliderRow* DisplayMonitorControlsSection::builtInBrightnessRow() const {
    return builtInBrightness_->isVisibleTo(this) ? builtInBrightness_ : nullptr;
}

// Null while the sync box is hidden, and also while a reason stands in the slider's place.
NativeSliderRow* DisplayMonitorControlsSection::calibrationRow() const {
    return syncBox_->isVisibleTo(this) && calibration_->isVisibleTo(this) ? calibration_ : nullptr;
}

// The result follows the order in which the constructor made the rows, whatever order the
// presentation lists them in.
std::vector<NativeSliderRow*> DisplayMonitorControlsSection::ddcRows() const {
    std::vector<NativeSliderRow*> rows;
    for (const auto& [code, row] : ddcRowWidgets_) {
        if (row->isVisibleTo(this)) rows.push_back(row);
    }
    return rows;
}

// findChildren() searches recursively, which is needed because the buttons sit inside the chips
// and are not direct children of chips_.
std::vector<QPushButton*> DisplayMonitorControlsSection::chipCopyButtons() const {
    std::vector<QPushButton*> buttons;
    // Chips of an earlier render may still wait for their deletion, hidden.
    for (auto* button : chips_->findChildren<QPushButton*>()) {
        // Measured against chips_ and not the section: a button in a hidden old chip is left out,
        // while those of current chips count even when the input block is hidden.
        if (button->isVisibleTo(chips_)) buttons.push_back(button);
    }
    return buttons;
}

} // namespace ulvo
