#include "Views/Components/NativeSliderRow.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "Models/Components/QuillaneSliderRowTexts.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/QuillaneAdjustmentNudgeButton.h"
#include "Views/Components/QuillaneNumericAdjustmentInputField.h"
#include "Views/Components/QuillaneStepSlider.h"
#include "Views/Components/QuillaneSliderAccessibility.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/SliderRowLifecycle.h"

namespace ulvo {

namespace {

QuillaneNumericAdjustmentInputConfiguration fieldConfiguration(const NativeSliderRowInputs& inputs, double draft,
                                                               std::function<void(double)> onCommit) {
    QuillaneNumericAdjustmentInputConfiguration configuration;
    configuration.title = inputs.title;
    configuration.value = draft;
    configuration.range = inputs.range;
    configuration.style = inputs.numericInputStyle;
    configuration.valueFormatter = inputs.valueFormatter
                                       ? inputs.valueFormatter
                                       : QuillaneNumericValueFormatter(slider_row_text::twoDecimalValueText);
    configuration.isDirectHardwareWrite = inputs.isDirectHardwareWrite;
    configuration.allowsOutOfRangeClamping = inputs.allowsOutOfRangeClamping;
    configuration.onCommit = std::move(onCommit);
    return configuration;
}

} // namespace

NativeSliderRow::NativeSliderRow(QuillaneViewContext& context, NativeSliderRowInputs inputs, QWidget* parent)
    : QWidget(parent), context_(context), inputs_(std::move(inputs)) {
    model_ = std::make_unique<QuillaneSoftwareSliderCommitModel>(context_.mainQueue(), inputs_.value, inputs_.range);
    model_->setStateObserver([this] { refreshControls(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    title_ = new QLabel(this);
    title_->setWordWrap(true);
    subtitle_ = new QLabel(this);
    subtitle_->setWordWrap(true);
    titleBlock->addWidget(title_);
    titleBlock->addWidget(subtitle_);
    titleBlock->addStretch(1);
    row->addLayout(titleBlock, 2);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    decrement_ = new QuillaneAdjustmentNudgeButton(context_, QuillaneAdjustmentNudgeDirection::decrement, this);
    increment_ = new QuillaneAdjustmentNudgeButton(context_, QuillaneAdjustmentNudgeDirection::increment, this);
    const auto stepBy = [this](QuillaneAdjustmentNudgeDirection direction) {
        model_->step(direction, inputs_.nudgeStep);
        refreshControls();
    };
    connect(decrement_, &QAbstractButton::clicked, this,
            [stepBy] { stepBy(QuillaneAdjustmentNudgeDirection::decrement); });
    connect(increment_, &QAbstractButton::clicked, this,
            [stepBy] { stepBy(QuillaneAdjustmentNudgeDirection::increment); });

    const auto writeValue = [this](double x) {
        model_->writeSliderValue(x);
        refreshControls();
    };
    const auto editingChanged = [this](bool editing) {
        model_->editingChanged(editing);
        refreshControls();
    };
    slider_ = new QuillaneStepSlider(this);
    slider_->onValueWrite = writeValue;
    slider_->onEditingChanged = editingChanged;
    tintSlider_ = new ChannelTintSlider(context_, this);
    tintSlider_->onValueWrite = writeValue;
    tintSlider_->onEditingChanged = editingChanged;
    tintSlider_->onStep = stepBy;

    field_ = new QuillaneNumericAdjustmentInputField(
        context_, fieldConfiguration(inputs_, model_->draftValue(), [](double) {}), this);

    controls->addWidget(decrement_);
    controls->addWidget(slider_, 1);
    controls->addWidget(tintSlider_, 1);
    controls->addWidget(increment_);
    controls->addWidget(field_);
    row->addLayout(controls, 3);

    render();
}

NativeSliderRow::~NativeSliderRow() = default;

void NativeSliderRow::setInputs(NativeSliderRowInputs inputs) {
    inputs_ = std::move(inputs);
    model_->setBinding(inputs_.value);
    model_->setRange(inputs_.range);
    model_->refresh(inputs_.hardwareWriteFailure);
    render();
}

void NativeSliderRow::render() {
    const auto language = context_.language();
    title_->setText(context_.text(inputs_.title));
    title_->setFont(context_.defaultFont());
    subtitle_->setVisible(inputs_.subtitle.has_value());
    if (inputs_.subtitle) {
        subtitle_->setText(context_.text(*inputs_.subtitle));
        subtitle_->setFont(context_.font(QuillaneFontStyle::caption));
        QPalette palette = subtitle_->palette();
        palette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
        subtitle_->setPalette(palette);
    }
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);

    decrement_->setDescription(inputs_.title, inputs_.nudgeStep);
    increment_->setDescription(inputs_.title, inputs_.nudgeStep);

    const bool tinted = inputs_.tint.has_value();
    slider_->setVisible(!tinted);
    tintSlider_->setVisible(tinted);
    slider_->setValueRange(inputs_.range, inputs_.nudgeStep);
    tintSlider_->setRange(inputs_.range);
    if (tinted) {
        tintSlider_->setTint(*inputs_.tint);
    }
    const QString hint = QString::fromStdString(slider_row_text::sliderAccessibilityHint(
        slider_row_text::SliderRowKind::detailSoftware, inputs_.title, inputs_.subtitle, language));
    for (QWidget* control : {static_cast<QWidget*>(slider_), static_cast<QWidget*>(tintSlider_)}) {
        control->setAccessibleName(context_.text(inputs_.title));
        control->setAccessibleDescription(hint);
    }
    refreshControls();
}

void NativeSliderRow::refreshControls() {
    const double draft = model_->draftValue();
    decrement_->setEnabled(inputs_.range.lower < draft);
    increment_->setEnabled(draft < inputs_.range.upper);
    if (!model_->isEditing()) {
        slider_->showValue(draft);
        if (!tintSlider_->isDragging()) {
            tintSlider_->showValue(draft);
        }
    }
    const QString value = displayedValueText();
    slider_->setToolTip(value);
    tintSlider_->setToolTip(value);
    const auto scale = quillaneSpokenValueScale([this](double x) { return QString::fromStdString(formatted(x)); },
                                                inputs_.range.lower, inputs_.range.upper, inputs_.nudgeStep);
    setQuillaneSliderAccessibleValue(*slider_, value, scale);
    setQuillaneSliderAccessibleValue(*tintSlider_, value, scale);
    field_->setConfiguration(fieldConfiguration(inputs_, draft, [this](double typed) { commitTypedValue(typed); }));
}

void NativeSliderRow::commitTypedValue(double typed) {
    model_->commitTypedValue(typed);
    // The field already shows the typed value; when the commit was refused at once the draft went
    // back within this same call, so the field must be told of the typed value first, or it would
    // see no change and keep showing a value the row no longer holds.
    field_->setConfiguration(fieldConfiguration(inputs_, typed, [this](double next) { commitTypedValue(next); }));
    refreshControls();
}

QString NativeSliderRow::displayedValueText() const {
    return QString::fromStdString(
        model_->displayedValueText(inputs_.valueText, [this](double value) { return formatted(value); }));
}

QWidget& NativeSliderRow::sliderControl() const {
    return inputs_.tint ? static_cast<QWidget&>(*tintSlider_) : static_cast<QWidget&>(*slider_);
}

std::string NativeSliderRow::formatted(double value) const {
    return inputs_.valueFormatter ? inputs_.valueFormatter(value) : slider_row_text::twoDecimalValueText(value);
}

void NativeSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepWholeWrappedLines(*title_);
    keepWholeWrappedLines(*subtitle_);
    model_->appear();
    refreshControls();
}

void NativeSliderRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // In a narrow card or at a large text size the controls beside the title left the slider a
    // stub: the title moves above them.
    if (auto* row = qobject_cast<QBoxLayout*>(layout())) {
        arrangeSliderRowForWidth(*row, width(), {decrement_, increment_, field_}, 8);
    }
}

void NativeSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_->disappear();
    abandonSliderDrag(*slider_);
}

} // namespace ulvo
