/*
 * Drives one panel slider row from either a software value or a monitor control, through a single
 * source object that answers for the draft, range and editing state. Each public constructor and
 * setInputs splits its inputs into a presentation (texts, symbol, tag, formatter) and the part the
 * source needs. Slider events go to the source first, and refreshControls then reads the source
 * back into the handle, readout, tool tip and spoken value. render sets fonts, colours, range and
 * names and ends in that same refresh, so the source must be updated before it runs.
 */
#include "Views/Components/QuillaneMenuSliderRow.h"

#include <QFontMetricsF>
#include <QLabel>
#include <cmath>

#include "Models/Components/QuillaneSliderRowTexts.h"
#include "Views/Components/QuillaneHardwareWriteTag.h"
#include "Views/Components/QuillaneMenuSliderRowHeader.h"
#include "Views/Components/QuillaneShrinkingReadout.h"
#include "Views/Components/QuillaneSliderAccessibility.h"
#include "Views/Components/QuillaneStepSlider.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/SliderRowLifecycle.h"

namespace ulvo {

namespace {

// Copies only the fields that bear on the value; title, texts, symbol and formatter travel through
// presentationOf. The inputs stay whole, so the two can be called in either order.
QuillaneSoftwareSliderSource softwareSource(const QuillaneMenuSliderRowInputs& inputs) {
    return {inputs.value, inputs.range, inputs.step, inputs.hardwareWriteFailure, inputs.onPreview};
}

} // namespace

QuillaneMenuSliderRow::QuillaneMenuSliderRow(QuillaneViewContext& context, QuillaneMenuSliderRowInputs inputs,
                                             QWidget* parent)
    : QuillaneMenuSliderRow(context, presentationOf(inputs),
                            std::make_unique<QuillaneSliderRowSource>(context.mainQueue(), softwareSource(inputs)),
                            parent) {}

// Only control is moved from, and presentationOf reads just title and valueText, so it does not
// matter which argument is evaluated first.
QuillaneMenuSliderRow::QuillaneMenuSliderRow(QuillaneViewContext& context, QuillaneMenuDDCSliderRowInputs inputs,
                                             QWidget* parent)
    : QuillaneMenuSliderRow(context, presentationOf(inputs),
                            std::make_unique<QuillaneSliderRowSource>(context.mainQueue(), std::move(inputs.control)),
                            parent) {}

QuillaneMenuSliderRow::QuillaneMenuSliderRow(QuillaneViewContext& context, Presentation presentation,
                                             std::unique_ptr<QuillaneSliderRowSource> source, QWidget* parent)
    : QWidget(parent), context_(context), presentation_(std::move(presentation)), source_(std::move(source)) {
    // refreshControls uses slider_ and readout_, so the source must not call this before both are
    // assigned below.
    source_->setStateObserver([this] { refreshControls(); });

    const auto parts = layOutQuillaneMenuSliderRow(*this, context_);
    icon_ = parts.icon;
    title_ = parts.title;
    hardwareWriteTag_ = parts.hardwareWriteTag;
    readout_ = parts.readout;
    slider_ = parts.slider;
    // The refresh cannot loop back here: it moves the handle through showValue, which keeps the
    // slider from reporting that change as a write.
    slider_->onValueWrite = [this](double x) {
        source_->writeSliderValue(x);
        refreshControls();
    };
    // The source hears of the change first, because refreshControls asks it whether an edit is
    // running before it touches the handle.
    slider_->onEditingChanged = [this](bool editing) {
        source_->editingChanged(editing);
        refreshControls();
    };
    render();
}

QuillaneMenuSliderRow::~QuillaneMenuSliderRow() = default;

QuillaneMenuSliderRow::Presentation QuillaneMenuSliderRow::presentationOf(const QuillaneMenuSliderRowInputs& inputs) {
    return {inputs.title, inputs.valueText, inputs.icon, inputs.showsHardwareWriteTag, inputs.valueFormatter};
}

QuillaneMenuSliderRow::Presentation QuillaneMenuSliderRow::presentationOf(
    const QuillaneMenuDDCSliderRowInputs& inputs) {
    // A monitor row has a fixed symbol and tag. Its formatter stays empty, and refreshControls
    // does not use it for the monitor's spoken scale.
    return {inputs.title, inputs.valueText, "sun.max", true, {}};
}

void QuillaneMenuSliderRow::setInputs(QuillaneMenuSliderRowInputs inputs) {
    presentation_ = presentationOf(inputs);
    // Must come before render, which reads the range, step and kind back from the source.
    source_->update(softwareSource(inputs));
    render();
}

void QuillaneMenuSliderRow::setInputs(QuillaneMenuDDCSliderRowInputs inputs) {
    presentation_ = presentationOf(inputs);
    source_->update(std::move(inputs.control));
    render();
}

void QuillaneMenuSliderRow::render() {
    const bool monitor = source_->isMonitor();
    const QFont titleFont = context_.font(monitor ? QuillaneFontStyle::caption : QuillaneFontStyle::subheadline,
                                          QuillaneFontWeight::semibold);
    title_->setFont(titleFont);
    title_->setText(context_.text(presentation_.title));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    // The cast holds because layOutQuillaneMenuSliderRow creates this widget as a
    // QuillaneMenuSliderRowIcon. The side is the title font's height rounded up, so 17.25 gives
    // 18.
    static_cast<QuillaneMenuSliderRowIcon*>(icon_)->setSymbol(
        presentation_.icon, static_cast<int>(std::ceil(QFontMetricsF(titleFont).height())));
    hardwareWriteTag_->setVisible(presentation_.showsHardwareWriteTag);

    readout_->setBaseFont(
        context_.font(QuillaneFontStyle::measurement, QuillaneFontWeight::semibold, QuillaneFontDesign::monospaced));
    QPalette readoutPalette = readout_->palette();
    readoutPalette.setColor(QPalette::WindowText, context_.color(QuillaneThemeToken::textPrimary));
    readout_->setPalette(readoutPalette);

    // The range goes in before the refresh below, since showValue clamps to it and divides by its
    // step.
    slider_->setValueRange(source_->range(), source_->step());
    slider_->setAccessibleName(context_.text(presentation_.title));
    const auto kind = monitor ? slider_row_text::SliderRowKind::menuMonitor : slider_row_text::SliderRowKind::menuSoftware;
    slider_->setAccessibleDescription(QString::fromStdString(
        slider_row_text::sliderAccessibilityHint(kind, presentation_.title, std::nullopt, context_.language())));
    refreshControls();
}

void QuillaneMenuSliderRow::refreshControls() {
    // During an edit the handle belongs to the user; without this check a render or state change
    // in mid-drag could move it under the pointer.
    if (!source_->isEditing()) {
        slider_->showValue(source_->draftValue());
    }
    const QString value = displayedValueText();
    readout_->setReadoutText(value);
    readout_->setAccessibleName(QString::fromStdString(
        slider_row_text::readoutAccessibilityLabel(presentation_.title, value.toStdString(), context_.language())));
    slider_->setToolTip(value);
    const auto range = source_->range();
    const auto& format = presentation_.valueFormatter;
    // The inner lambda copies the formatter, so the scale does not depend on presentation_, which
    // the next setInputs replaces. With no formatter, the scale gets an empty function.
    setQuillaneSliderAccessibleValue(
        *slider_, value,
        source_->isMonitor()
            ? monitorSliderSpokenScale(range)
            : quillaneSpokenValueScale(format ? [format](double x) { return QString::fromStdString(format(x)); }
                                              : std::function<QString(double)>(),
                                       range.lower, range.upper, source_->step()));
}

QString QuillaneMenuSliderRow::displayedValueText() const {
    return QString::fromStdString(source_->displayedValueText(presentation_.valueText, presentation_.valueFormatter));
}

void QuillaneMenuSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepWholeWrappedLines(*title_);
    // Runs before the refresh, so the controls show the state the source has after appearing.
    source_->appear();
    refreshControls();
}

void QuillaneMenuSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The source is told first, so an editing callback sent while the drag is dropped reaches a
    // source that already knows the row is gone.
    source_->disappear();
    abandonSliderDrag(*slider_);
}

} // namespace ulvo
