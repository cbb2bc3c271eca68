/*
 * Draws the colour adjustment card of one display and passes its input on to the store. Slider
 * moves edit a saved record, reset acts on that record, and generate and restore go through a
 * confirmation first. A StoreBinding calls render() when the watched state changes, and render()
 * hands fresh inputs to the rows and updates the buttons. The widgets are built once in the
 * constructor and must exist before the first renderNow(), since render() uses them without null
 * checks.
 */
#include "Views/MainWindow/Display/AdvancedColorEngineCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/Display/AdvancedColorEngineCardModel.h"
#include "Services/DisplayStore/DisplayStoreAdvancedColorOperations.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/NumericAdjustmentInputField.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/Display/GeneratedColorProfileFilesSection.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

// Widgets go in from top to bottom and the binding comes last. The labels handed to texts_ get
// their text applied in render(), so they are not ready to show until the renderNow() at the end.
AdvancedColorEngineCard::AdvancedColorEngineCard(DisplayColorSectionEnvironment environment, DisplayID displayID,
                                                 QWidget* parent)
    : QWidget(parent), environment_(environment), displayID_(displayID) {
    ViewContext& context = environment_.context;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new DisplayReferenceCard(
        context, "실험용 색상 엔진", std::string("채도·색감 강화·색조·흑백을 별도 색상 프로파일로 만들어 적용합니다."),
        false, this);
    outer->addWidget(card);
    QVBoxLayout* content = card->contentLayout();
    content->addWidget(texts_.add(new WrappingLabel(card),
                                  "조정값은 저장만 되며, 프로파일 생성·적용을 눌러야 화면에 반영됩니다. 이상하면 기본 "
                                  "프로파일로 복원하세요.",
                                  FontStyle::caption, true));
    // rows_ has four slots and rowInputs() indexes advancedColorEngineSliderRows() with the same
    // number, so that table needs at least four entries. Its order is the order on the card.
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        rows_[index] = new NativeSliderRow(context, rowInputs(index), card);
        content->addWidget(rows_[index]);
    }
    content->addWidget(texts_.add(new WrappingLabel(card),
                                  "색감 강화는 화면 내용을 분석하는 자동 보정이 아니라 정적 색상 프로파일 행렬로 "
                                  "파랑·초록 채널 색차를 더 강하게 섞습니다.",
                                  FontStyle::caption2, true));
    auto* buttons = new DisplayColorFlowLayout(8);
    generate_ = new ChipButton(context, context.text("프로파일 생성·적용…"), ChipProminence::neutral, card);
    restore_ = new ChipButton(context, context.text("기본 프로파일로 복원"), ChipProminence::neutral, card);
    reset_ = new ChipButton(context, context.text("조정값 초기화"), ChipProminence::neutral, card);
    QObject::connect(generate_, &QAbstractButton::clicked, this, [this] { requestGenerate(); });
    QObject::connect(restore_, &QAbstractButton::clicked, this, [this] { requestRestore(); });
    // Unlike the other two buttons, reset acts at once, without a confirmation. displayID_ is read
    // at the click, so the button follows setDisplayID().
    QObject::connect(reset_, &QAbstractButton::clicked, this,
                     [this] { environment_.context.facets().advancedColor.resetAdvancedColorAdjustment(displayID_); });
    buttons->addWidget(generate_);
    buttons->addWidget(restore_);
    buttons->addWidget(reset_);
    content->addLayout(buttons);
    files_ = new GeneratedColorProfileFilesSection(environment_, card);
    content->addWidget(files_);

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    binding_->watch(context.state().advancedColorAdjustmentsByDisplayIdentity);
    binding_->watch(context.state().displays, displaysWithoutBrightnessValues);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

AdvancedColorEngineCard::~AdvancedColorEngineCard() {
    // The rows' number fields are registered with the reference card's edit coordinator, which the
    // card destroys before its child widgets: the rows go first, while it is still there.
    for (NativeSliderRow*& row : rows_) {
        // Deleting a QWidget takes it off its parent's child list, so the card does not delete the
        // row a second time.
        delete row;
        row = nullptr;
    }
}

// The rows' closures hold the display ID they were made with. The immediate renderNow() replaces
// them through rowInputs(), so that the sliders do not go on editing the previous display. Setting
// the same ID again does nothing.
void AdvancedColorEngineCard::setDisplayID(DisplayID displayID) {
    if (displayID == displayID_) return;
    displayID_ = displayID;
    binding_->renderNow();
}

void AdvancedColorEngineCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The files may have changed on disk or through another display's card since last shown.
    environment_.context.facets().advancedColor.refreshGeneratedColorProfileFiles();
}

// Builds what one slider needs for the display current at the call. The closures copy the display
// ID and field but hold the store by reference, so they do not depend on the card, while the store
// has to outlive the row.
NativeSliderRowInputs AdvancedColorEngineCard::rowInputs(std::size_t index) const {
    DisplayStoreAdvancedColorOperations& store = environment_.context.facets().advancedColor;
    const AdvancedColorEngineSliderRow& spec = advancedColorEngineSliderRows()[index];
    const AdvancedColorEngineField field = spec.field;
    const DisplayID displayID = displayID_;
    NativeSliderRowInputs inputs;
    inputs.title = spec.title;
    inputs.subtitle = spec.subtitle;
    inputs.valueText =
        advancedColorEngineValueText(field, advancedColorEngineValue(store.advancedColorAdjustment(displayID), field));
    // The reader asks the store anew on each call, and the writer sends an edit function for this
    // row's field rather than a whole record, so no stale copy of the other fields is written
    // back.
    inputs.value = SliderValueBinding{
        [&store, displayID, field] {
            return advancedColorEngineValue(store.advancedColorAdjustment(displayID), field);
        },
        [&store, displayID, field](double value) {
            // Passed on unchanged: the store clamps, and drops the record once it is neutral.
            store.updateAdvancedColorAdjustment(displayID, [field, value](AdvancedColorAdjustment& record) {
                setAdvancedColorEngineValue(record, field, value);
            });
        }};
    inputs.range = spec.range;
    inputs.nudgeStep = spec.nudgeStep;
    inputs.valueFormatter = [field](double value) { return advancedColorEngineLiveText(field, value); };
    inputs.numericInputStyle = spec.numericInputStyle;
    // The writer above changes the saved record; the screen follows later, through
    // requestGenerate().
    inputs.isDirectHardwareWrite = false;
    inputs.allowsOutOfRangeClamping = true;
    return inputs;
}

void AdvancedColorEngineCard::render() {
    ViewContext& context = environment_.context;
    DisplayStoreAdvancedColorOperations& store = context.facets().advancedColor;
    texts_.apply(context);
    const AdvancedColorAdjustment adjustment = store.advancedColorAdjustment(displayID_);
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        rows_[index]->setInputs(rowInputs(index));
        // The rows read the language, text size and theme only when told to, and leave their
        // numeric field as it was built: it is told as well.
        rows_[index]->render();
        rows_[index]->numericInputField().render();
    }
    // The three enabled states come from the one adjustment read above, so they agree with each
    // other within a draw.
    const auto buttons = AdvancedColorEngineButtons::make(adjustment);
    generate_->setText(context.text("프로파일 생성·적용…"));
    restore_->setText(context.text("기본 프로파일로 복원"));
    reset_->setText(context.text("조정값 초기화"));
    generate_->setEnabled(buttons.generateEnabled);
    restore_->setEnabled(buttons.restoreEnabled);
    reset_->setEnabled(buttons.resetEnabled);
}

// The closure run on confirmation copies the display ID instead of capturing this, so the profile
// goes to the display named in the question even if the card has since moved to another one.
void AdvancedColorEngineCard::requestGenerate() {
    const DisplayStoreFacets& store = environment_.context.facets();
    const DisplayID displayID = displayID_;
    environment_.confirmations.request(
        DestructiveActionKind::generateAndApplyColorProfile, store.displays.displayLabel(displayID),
        DestructiveConfirmationStyle::standard,
        [&store, displayID] { store.advancedColor.applyGeneratedAdvancedColorProfile(displayID); });
}

// Same pattern as requestGenerate(), but the work goes to the colour profile operations and the
// question uses the destructive style. The saved slider values are not touched here.
void AdvancedColorEngineCard::requestRestore() {
    const DisplayStoreFacets& store = environment_.context.facets();
    const DisplayID displayID = displayID_;
    environment_.confirmations.request(
        DestructiveActionKind::restoreDefaultColorProfile, store.displays.displayLabel(displayID),
        DestructiveConfirmationStyle::destructive,
        [&store, displayID] { store.colorProfiles.restoreFactoryColorProfile(displayID); });
}

} // namespace ulvo
