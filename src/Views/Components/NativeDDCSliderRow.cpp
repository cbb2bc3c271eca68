/*
 * Puts the controls of one monitor value in a row and keeps them in step with a commit model.
 * Button presses, slider writes and typed values go to the model, and refreshControls then brings
 * the widgets in line with its draft; the model's state observer runs the same refresh. New inputs
 * replace the old ones, update the model and render, in that order. Showing and hiding the row
 * reach the model as appear and disappear.
 */
#include "Views/Components/NativeDDCSliderRow.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "Models/Components/QuillaneSliderRowTexts.h"
#include "Views/Components/QuillaneAdjustmentNudgeButton.h"
#include "Views/Components/QuillaneNumericAdjustmentInputField.h"
#include "Views/Components/QuillaneStepSlider.h"
#include "Views/Components/QuillaneSliderAccessibility.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/SliderRowLifecycle.h"
#include "Views/Components/QuillaneHardwareWriteTag.h"

namespace ulvo {

namespace {

// The draft comes in beside the inputs because the field shows the model's draft, or a value just
// typed, and either may differ from the value the inputs carry.
QuillaneNumericAdjustmentInputConfiguration monitorFieldConfiguration(const NativeDDCSliderRowInputs& inputs,
                                                                      double draft,
                                                                      std::function<void(double)> onCommit) {
    QuillaneNumericAdjustmentInputConfiguration configuration;
    configuration.title = inputs.title;
    configuration.value = draft;
    configuration.range = inputs.control.range;
    configuration.style = QuillaneNumericAdjustmentStyle::normalizedPercent;
    configuration.valueFormatter = QuillaneAdjustmentNudge::percentText;
    configuration.isDirectHardwareWrite = true;
    configuration.allowsOutOfRangeClamping = false;
    configuration.onCommit = std::move(onCommit);
    return configuration;
}

} // namespace

NativeDDCSliderRow::NativeDDCSliderRow(QuillaneViewContext& context, NativeDDCSliderRowInputs inputs, QWidget* parent)
    : QWidget(parent), context_(context), inputs_(std::move(inputs)) {
    // Built from the member: the initializer list has already moved the parameter's contents away.
    model_ = std::make_unique<QuillaneHardwareSliderCommitModel>(context_.mainQueue(), inputs_.control);
    // refreshControls uses the buttons, the slider and the field, so the model must not report a
    // change before the constructor has made them.
    model_->setStateObserver([this] { refreshControls(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    title_ = new QLabel(this);
    title_->setWordWrap(true);
    hardwareWriteTag_ = new QuillaneHardwareWriteTag(context_, true, this);
    titleLine->addWidget(title_);
    titleLine->addWidget(hardwareWriteTag_, 0, Qt::AlignTop);
    titleLine->addStretch(1);
    subtitle_ = new QLabel(this);
    subtitle_->setWordWrap(true);
    titleBlock->addLayout(titleLine);
    titleBlock->addWidget(subtitle_);
    titleBlock->addStretch(1);
    // Stretch 2 here against 3 for the controls: of 512 pixels, 12 are spacing and the other 500
    // split into about 200 and 300, as far as minimum sizes allow.
    row->addLayout(titleBlock, 2);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    decrement_ = new QuillaneAdjustmentNudgeButton(context_, QuillaneAdjustmentNudgeDirection::decrement, this);
    increment_ = new QuillaneAdjustmentNudgeButton(context_, QuillaneAdjustmentNudgeDirection::increment, this);
    // The handlers refresh by themselves too, so the row shows the new draft whether or not the
    // model reports this change to its observer.
    connect(decrement_, &QAbstractButton::clicked, this, [this] {
        model_->nudge(QuillaneAdjustmentNudgeDirection::decrement);
        refreshControls();
    });
    connect(increment_, &QAbstractButton::clicked, this, [this] {
        model_->nudge(QuillaneAdjustmentNudgeDirection::increment);
        refreshControls();
    });
    slider_ = new QuillaneStepSlider(this);
    slider_->onValueWrite = [this](double x) {
        model_->writeSliderValue(x);
        refreshControls();
    };
    slider_->onEditingChanged = [this](bool editing) {
        model_->editingChanged(editing);
        refreshControls();
    };
    // The empty commit action is only a start: render() below reaches refreshControls, which puts
    // in the one that commits.
    field_ = new QuillaneNumericAdjustmentInputField(
        context_, monitorFieldConfiguration(inputs_, model_->draftValue(), [](double) {}), this);
    controls->addWidget(decrement_);
    controls->addWidget(slider_, 1);
    controls->addWidget(increment_);
    controls->addWidget(field_);
    row->addLayout(controls, 3);
    render();
}

NativeDDCSliderRow::~NativeDDCSliderRow() = default;

void NativeDDCSliderRow::setInputs(NativeDDCSliderRowInputs inputs) {
    // The inputs are replaced before the model is updated, so a refresh that the update sets off
    // through the observer already sees the new range.
    inputs_ = std::move(inputs);
    model_->update(inputs_.control);
    render();
}

void NativeDDCSliderRow::render() {
    title_->setText(context_.text(inputs_.title));
    title_->setFont(context_.defaultFont());
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    subtitle_->setVisible(inputs_.subtitle.has_value());
    if (inputs_.subtitle) {
        subtitle_->setText(context_.text(*inputs_.subtitle));
        subtitle_->setFont(context_.font(QuillaneFontStyle::caption));
        QPalette palette = subtitle_->palette();
        palette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
        subtitle_->setPalette(palette);
    }
    decrement_->setDescription(inputs_.title, QuillaneHardwareSliderCommitModel::nudgeStep);
    increment_->setDescription(inputs_.title, QuillaneHardwareSliderCommitModel::nudgeStep);
    // The range is set before refreshControls shows the draft, so that the draft is placed against
    // the new range and not the old one.
    slider_->setValueRange(inputs_.control.range, QuillaneHardwareSliderCommitModel::nudgeStep);
    slider_->setAccessibleName(context_.text(inputs_.title));
    slider_->setAccessibleDescription(QString::fromStdString(slider_row_text::sliderAccessibilityHint(
        slider_row_text::SliderRowKind::detailMonitor, inputs_.title, inputs_.subtitle, context_.language())));
    refreshControls();
}

void NativeDDCSliderRow::refreshControls() {
    const double draft = model_->draftValue();
    // Both comparisons are strict: with a range of 0 to 1, a draft of 0 turns off decrement, 1
    // turns off increment, and 0.5 leaves both on.
    decrement_->setEnabled(inputs_.control.range.lower < draft);
    increment_->setEnabled(draft < inputs_.control.range.upper);
    // During an edit the slider already stands where the user put it, so the draft is not pushed
    // back into it.
    if (!model_->isEditing()) {
        slider_->showValue(draft);
    }
    slider_->setToolTip(displayedValueText());
    setQuillaneSliderAccessibleValue(*slider_, displayedValueText(), monitorSliderSpokenScale(inputs_.control.range));
    field_->setConfiguration(
        monitorFieldConfiguration(inputs_, draft, [this](double typed) { commitTypedValue(typed); }));
}

void NativeDDCSliderRow::commitTypedValue(double typed) {
    model_->commitTypedValue(typed);
    // The field already shows the typed value; when the commit was refused at once the draft went
    // back within this same call, so the field must be told of the typed value first, or it would
    // see no change and keep showing a value the row no longer holds.
    field_->setConfiguration(
        monitorFieldConfiguration(inputs_, typed, [this](double next) { commitTypedValue(next); }));
    // For example, the draft is 0.5 and 0.8 is typed but refused at once: the field has just been
    // told 0.8 and now gets 0.5, which it sees as a change.
    refreshControls();
}

QString NativeDDCSliderRow::displayedValueText() const {
    return QString::fromStdString(model_->displayedValueText(inputs_.valueText));
}

void NativeDDCSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepWholeWrappedLines(*title_);
    keepWholeWrappedLines(*subtitle_);
    // The refresh comes after appear, so that a draft the model changes there is the one shown.
    model_->appear();
    refreshControls();
}

void NativeDDCSliderRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // In a narrow card or at a large text size the controls beside the title left the slider a
    // stub: the title moves above them.
    if (auto* row = qobject_cast<QBoxLayout*>(layout())) {
        // The braces hold the controls that share the line with the slider, and 8 equals the
        // spacing set on their layout in the constructor; keep the two equal.
        arrangeSliderRowForWidth(*row, width(), {decrement_, increment_, field_}, 8);
    }
}

void NativeDDCSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The model learns of the hiding first, so anything the slider reports while its drag is
    // dropped would reach a model that has already handled it.
    model_->disappear();
    abandonSliderDrag(*slider_);
}

} // namespace ulvo
