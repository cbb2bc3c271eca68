/*
 * Runs one labelled slider row over either a software value or a monitor control. Each public
 * constructor splits its inputs into a Presentation, for what is drawn, and a SliderRowSource, for
 * the value and its commits, and the private constructor builds the widgets from the two. User
 * input goes to the source, and refreshControls then brings sliders, buttons and field in line
 * with its draft; the source's state observer runs the same refresh. A plain and a tinted slider
 * both exist in the row, and render shows one of them.
 */
#include "Views/Components/NativeSliderRow.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/Components/NumericAdjustmentInput.h"
#include "Models/Components/SliderRowTexts.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/AdjustmentNudgeButton.h"
#include "Views/Components/HardwareWriteTag.h"
#include "Views/Components/NumericAdjustmentInputField.h"
#include "Views/Components/SliderAccessibility.h"
#include "Views/Components/StepSlider.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Components/SliderRowLifecycle.h"

namespace ulvo {

namespace {

// Takes the value's side of the inputs; texts and field settings go through presentationOf. The
// entries are positional, so their order must follow the members of SoftwareSliderSource.
SoftwareSliderSource softwareSource(const NativeSliderRowInputs& inputs) {
    return {inputs.value, inputs.range, inputs.nudgeStep, inputs.hardwareWriteFailure, {}};
}

} // namespace

NativeSliderRow::NativeSliderRow(ViewContext& context, NativeSliderRowInputs inputs, QWidget* parent)
    : NativeSliderRow(context, presentationOf(inputs),
                      std::make_unique<SliderRowSource>(context.mainQueue(), softwareSource(inputs)), parent) {}

// The two arguments may be evaluated in either order. That does no harm because presentationOf
// does not read `control`, the one member moved from.
NativeSliderRow::NativeSliderRow(ViewContext& context, NativeDDCSliderRowInputs inputs, QWidget* parent)
    : NativeSliderRow(context, presentationOf(inputs),
                      std::make_unique<SliderRowSource>(context.mainQueue(), std::move(inputs.control)), parent) {}

NativeSliderRow::NativeSliderRow(ViewContext& context, Presentation presentation,
                                 std::unique_ptr<SliderRowSource> source, QWidget* parent)
    : QWidget(parent), context_(context), presentation_(std::move(presentation)), source_(std::move(source)) {
    // The observer's refresh uses the buttons, both sliders and the field, so the source must not
    // report a change until they are made below.
    source_->setStateObserver([this] { refreshControls(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    // Measured with the fonts that draw them: a plain label's wrapped height came out a pixel short
    // of its last line with a desktop's fonts.
    title_ = new WrappingLabel(this);
    if (source_->isMonitor()) {
        // A monitor control is written to the monitor itself: the tag says so beside the title.
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(6);
        hardwareWriteTag_ = new HardwareWriteTag(context_, true, this);
        titleLine->addWidget(title_);
        titleLine->addWidget(hardwareWriteTag_, 0, Qt::AlignTop);
        titleLine->addStretch(1);
        titleBlock->addLayout(titleLine);
    } else {
        // A software row has no tag, and hardwareWriteTag_ stays null in it.
        titleBlock->addWidget(title_);
    }
    subtitle_ = new WrappingLabel(this);
    titleBlock->addWidget(subtitle_);
    titleBlock->addStretch(1);
    row->addLayout(titleBlock, 2);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    decrement_ = new AdjustmentNudgeButton(context_, AdjustmentNudgeDirection::decrement, this);
    increment_ = new AdjustmentNudgeButton(context_, AdjustmentNudgeDirection::increment, this);
    // One closure serves both buttons and the steps of the tinted slider, so a step takes the same
    // path wherever it starts.
    const auto stepBy = [this](AdjustmentNudgeDirection direction) {
        source_->nudge(direction);
        refreshControls();
    };
    connect(decrement_, &QAbstractButton::clicked, this, [stepBy] { stepBy(AdjustmentNudgeDirection::decrement); });
    connect(increment_, &QAbstractButton::clicked, this, [stepBy] { stepBy(AdjustmentNudgeDirection::increment); });

    const auto writeValue = [this](double x) {
        source_->writeSliderValue(x);
        refreshControls();
    };
    const auto editingChanged = [this](bool editing) {
        source_->editingChanged(editing);
        refreshControls();
    };
    // Both sliders are made whatever the first inputs say, because later inputs may bring a tint
    // or take it away. They share the same write and editing closures, so switching between them
    // needs no new connections.
    slider_ = new StepSlider(this);
    slider_->onValueWrite = writeValue;
    slider_->onEditingChanged = editingChanged;
    tintSlider_ = new ChannelTintSlider(context_, this);
    tintSlider_->onValueWrite = writeValue;
    tintSlider_->onEditingChanged = editingChanged;
    tintSlider_->onStep = stepBy;

    // The commit action is empty until render() at the end of this constructor reaches
    // refreshControls, which sets the real one.
    field_ = new NumericAdjustmentInputField(context_, fieldConfiguration(source_->draftValue(), [](double) {}), this);

    controls->addWidget(decrement_);
    // Both sliders have stretch 1, but the layout gives a hidden widget no space, so the one shown
    // gets the whole slot.
    controls->addWidget(slider_, 1);
    controls->addWidget(tintSlider_, 1);
    controls->addWidget(increment_);
    controls->addWidget(field_);
    row->addLayout(controls, 3);

    // Comes last because it touches the title, the subtitle and all the controls, and because it
    // hides the slider that is not wanted.
    render();
}

NativeSliderRow::~NativeSliderRow() = default;

NativeSliderRow::Presentation NativeSliderRow::presentationOf(const NativeSliderRowInputs& inputs) {
    // Positional as well: the two neighbouring bools could be swapped without an error from the
    // compiler, so keep the order of Presentation's members.
    return {inputs.title,
            inputs.subtitle,
            inputs.valueText,
            inputs.valueFormatter,
            inputs.numericInputStyle,
            inputs.isDirectHardwareWrite,
            inputs.allowsOutOfRangeClamping,
            inputs.tint};
}

NativeSliderRow::Presentation NativeSliderRow::presentationOf(const NativeDDCSliderRowInputs& inputs) {
    // A monitor control is typed and read as a percent of the monitor's range, written directly,
    // and never clamped into range: an out-of-range value is refused.
    return {inputs.title,
            inputs.subtitle,
            inputs.valueText,
            AdjustmentNudge::percentText,
            NumericAdjustmentStyle::normalizedPercent,
            true,
            false,
            std::nullopt};
}

void NativeSliderRow::setInputs(NativeSliderRowInputs inputs) {
    // The presentation is replaced before the source is updated, so a refresh set off by the
    // update already formats with the new settings.
    presentation_ = presentationOf(inputs);
    source_->update(softwareSource(inputs));
    render();
}

void NativeSliderRow::setInputs(NativeDDCSliderRowInputs inputs) {
    presentation_ = presentationOf(inputs);
    // `control` can be moved from here because the presentation has already been taken and nothing
    // below reads the inputs again.
    source_->update(std::move(inputs.control));
    render();
}

NumericAdjustmentInputConfiguration NativeSliderRow::fieldConfiguration(double draft,
                                                                        std::function<void(double)> onCommit) const {
    NumericAdjustmentInputConfiguration configuration;
    configuration.title = presentation_.title;
    configuration.value = draft;
    configuration.range = source_->range();
    configuration.style = presentation_.numericInputStyle;
    // Without a formatter the field shows two decimals, as formatted() does. Change both together,
    // or the field and the slider's tooltip would write the same value differently. The explicit
    // conversion gives both branches one type.
    configuration.valueFormatter = presentation_.valueFormatter
                                       ? presentation_.valueFormatter
                                       : NumericValueFormatter(slider_row_text::twoDecimalValueText);
    configuration.isDirectHardwareWrite = presentation_.isDirectHardwareWrite;
    configuration.allowsOutOfRangeClamping = presentation_.allowsOutOfRangeClamping;
    configuration.onCommit = std::move(onCommit);
    return configuration;
}

void NativeSliderRow::render() {
    title_->setText(context_.text(presentation_.title));
    title_->setFont(context_.defaultFont());
    subtitle_->setVisible(presentation_.subtitle.has_value());
    if (presentation_.subtitle) {
        subtitle_->setText(context_.text(*presentation_.subtitle));
        subtitle_->setFont(context_.font(FontStyle::caption));
        QPalette palette = subtitle_->palette();
        palette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
        subtitle_->setPalette(palette);
    }
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);

    const double step = source_->step();
    decrement_->setDescription(presentation_.title, step);
    increment_->setDescription(presentation_.title, step);

    const bool tinted = presentation_.tint.has_value();
    slider_->setVisible(!tinted);
    tintSlider_->setVisible(tinted);
    // Both sliders get the range, the hidden one too, and they get it before refreshControls shows
    // the draft, so that the draft is placed against the new range.
    slider_->setValueRange(source_->range(), step);
    tintSlider_->setRange(source_->range());
    if (tinted) {
        tintSlider_->setTint(*presentation_.tint);
    }
    const auto kind = source_->isMonitor() ? slider_row_text::SliderRowKind::detailMonitor
                                           : slider_row_text::SliderRowKind::detailSoftware;
    const QString hint = QString::fromStdString(
        slider_row_text::sliderAccessibilityHint(kind, presentation_.title, presentation_.subtitle, context_.language()));
    // Either slider may be the one shown, so both carry the name and the hint. The casts give the
    // list a single element type, which the loop needs.
    for (QWidget* control : {static_cast<QWidget*>(slider_), static_cast<QWidget*>(tintSlider_)}) {
        control->setAccessibleName(context_.text(presentation_.title));
        control->setAccessibleDescription(hint);
    }
    refreshControls();
}

void NativeSliderRow::refreshControls() {
    const double draft = source_->draftValue();
    const auto range = source_->range();
    // With a range of 0.5 to 2, a draft of 2 turns off increment and leaves decrement on; at 0.5
    // it is the other way round. If both ends are equal and the draft sits there, both are off.
    decrement_->setEnabled(range.lower < draft);
    increment_->setEnabled(draft < range.upper);
    if (!source_->isEditing()) {
        slider_->showValue(draft);
        // The tinted slider is also asked about its own drag, so a refresh does not move it under
        // the pointer even when the source reports no edit.
        if (!tintSlider_->isDragging()) {
            tintSlider_->showValue(draft);
        }
    }
    const QString value = displayedValueText();
    slider_->setToolTip(value);
    tintSlider_->setToolTip(value);
    // A monitor row's spoken scale needs only the range. A software row may hold any kind of
    // number, so its scale is also given the row's own formatter and step.
    const auto scale = source_->isMonitor()
                           ? monitorSliderSpokenScale(range)
                           : spokenValueScale([this](double x) { return QString::fromStdString(formatted(x)); },
                                              range.lower, range.upper, source_->step());
    setSliderAccessibleValue(*slider_, value, scale);
    setSliderAccessibleValue(*tintSlider_, value, scale);
    // Draft, range, formatter and commit action are handed over together at each refresh, so the
    // field does not keep part of an older state.
    field_->setConfiguration(fieldConfiguration(draft, [this](double typed) { commitTypedValue(typed); }));
}

void NativeSliderRow::commitTypedValue(double typed) {
    source_->commitTypedValue(typed);
    // The field already shows the typed value; when the commit was refused at once the draft went
    // back within this same call, so the field must be told of the typed value first, or it would
    // see no change and keep showing a value the row no longer holds.
    field_->setConfiguration(fieldConfiguration(typed, [this](double next) { commitTypedValue(next); }));
    // For example, the draft is 1.0 and 1.4 is typed. If that was refused at once, the field goes
    // from 1.4 to 1.0 here and sees the change; if the draft is now 1.4, this repeats the same
    // value.
    refreshControls();
}

// Passes the source both the ready text of the committed value and a way to write another number,
// and leaves the choice between them to the source.
QString NativeSliderRow::displayedValueText() const {
    return QString::fromStdString(
        source_->displayedValueText(presentation_.valueText, [this](double value) { return formatted(value); }));
}

// Uses the same test as render, so after a render the slider returned is the one shown.
QWidget& NativeSliderRow::sliderControl() const {
    return presentation_.tint ? static_cast<QWidget&>(*tintSlider_) : static_cast<QWidget&>(*slider_);
}

std::string NativeSliderRow::formatted(double value) const {
    return presentation_.valueFormatter ? presentation_.valueFormatter(value)
                                        : slider_row_text::twoDecimalValueText(value);
}

void NativeSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepWholeWrappedLines(*title_);
    keepWholeWrappedLines(*subtitle_);
    // The refresh waits until the source has handled appear, so that it shows the draft as appear
    // leaves it.
    source_->appear();
    refreshControls();
}

void NativeSliderRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // In a narrow card or at a large text size the controls beside the title left the slider a
    // stub: the title moves above them.
    if (auto* row = qobject_cast<QBoxLayout*>(layout())) {
        // Neither slider is in the list: it holds the controls around the slider's slot. The 8
        // equals the spacing of the controls' layout and has to change with it.
        arrangeSliderRowForWidth(*row, width(), {decrement_, increment_, field_}, 8);
    }
}

void NativeSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The source is told first, so a report made while the slider's drag is dropped would find it
    // already past disappear.
    source_->disappear();
    abandonSliderDrag(*slider_);
}

} // namespace ulvo
