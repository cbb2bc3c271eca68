/*
 * Runs one slider row over either a software value or a monitor control. SliderRowSource hides the
 * difference: slider writes and the start and end of editing go into it, and draft value, range
 * and displayed text come back out. New inputs or a render request go through render, which sets
 * fonts, title, symbol and range and ends in refreshControls; changes of the value alone call only
 * refreshControls. Showing and hiding the row tell the source to appear and disappear.
 */
#include "Views/Components/MenuSliderRow.h"

#include <QFontMetricsF>
#include <QLabel>
#include <cmath>

#include "Models/Components/SliderRowTexts.h"
#include "Views/Components/HardwareWriteTag.h"
#include "Views/Components/MenuSliderRowHeader.h"
#include "Views/Components/ShrinkingReadout.h"
#include "Views/Components/SliderAccessibility.h"
#include "Views/Components/StepSlider.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/SliderRowLifecycle.h"

namespace ulvo {

namespace {

// Picks the fields the source works with; title, texts, symbol and formatter go to the
// Presentation instead.
SoftwareSliderSource softwareSource(const MenuSliderRowInputs& inputs) {
    return {inputs.value, inputs.range, inputs.step, inputs.hardwareWriteFailure, inputs.onPreview};
}

} // namespace

MenuSliderRow::MenuSliderRow(ViewContext& context, MenuSliderRowInputs inputs, QWidget* parent)
    : MenuSliderRow(context, presentationOf(inputs),
                    std::make_unique<SliderRowSource>(context.mainQueue(), softwareSource(inputs)), parent) {}

// The order in which the two arguments are evaluated does not matter: presentationOf reads only
// the title and the value text, and only control is moved from.
MenuSliderRow::MenuSliderRow(ViewContext& context, MenuDDCSliderRowInputs inputs, QWidget* parent)
    : MenuSliderRow(context, presentationOf(inputs),
                    std::make_unique<SliderRowSource>(context.mainQueue(), std::move(inputs.control)), parent) {}

MenuSliderRow::MenuSliderRow(ViewContext& context, Presentation presentation, std::unique_ptr<SliderRowSource> source,
                             QWidget* parent)
    : QWidget(parent), context_(context), presentation_(std::move(presentation)), source_(std::move(source)) {
    // A change in the source touches the value and its texts, not fonts or title, so the lighter
    // refresh is enough.
    source_->setStateObserver([this] { refreshControls(); });

    const auto parts = layOutMenuSliderRow(*this, context_);
    icon_ = parts.icon;
    title_ = parts.title;
    hardwareWriteTag_ = parts.hardwareWriteTag;
    readout_ = parts.readout;
    slider_ = parts.slider;
    // The source takes the value first, so the refresh already shows the text of the new draft.
    slider_->onValueWrite = [this](double x) {
        source_->writeSliderValue(x);
        refreshControls();
    };
    // The source must know the editing state before the refresh, which leaves the slider's value
    // alone while editing lasts.
    slider_->onEditingChanged = [this](bool editing) {
        source_->editingChanged(editing);
        refreshControls();
    };
    render();
}

MenuSliderRow::~MenuSliderRow() = default;

MenuSliderRow::Presentation MenuSliderRow::presentationOf(const MenuSliderRowInputs& inputs) {
    return {inputs.title, inputs.valueText, inputs.icon, inputs.showsHardwareWriteTag, inputs.valueFormatter};
}

MenuSliderRow::Presentation MenuSliderRow::presentationOf(const MenuDDCSliderRowInputs& inputs) {
    // A monitor row has a fixed symbol and always the tag. Its formatter is empty, and
    // refreshControls uses the monitor's own spoken scale in its place.
    return {inputs.title, inputs.valueText, "sun.max", true, {}};
}

void MenuSliderRow::setInputs(MenuSliderRowInputs inputs) {
    presentation_ = presentationOf(inputs);
    source_->update(softwareSource(inputs));
    render();
}

void MenuSliderRow::setInputs(MenuDDCSliderRowInputs inputs) {
    presentation_ = presentationOf(inputs);
    // Updates the existing source rather than making a new one, so the observer set in the
    // constructor stays in place.
    source_->update(std::move(inputs.control));
    render();
}

void MenuSliderRow::render() {
    const bool monitor = source_->isMonitor();
    const QFont titleFont = context_.font(monitor ? FontStyle::caption : FontStyle::subheadline, FontWeight::semibold);
    title_->setFont(titleFont);
    title_->setText(context_.text(presentation_.title));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    // The cast relies on layOutMenuSliderRow having made the icon as a MenuSliderRowIcon. The
    // height is rounded up: 17.2 gives a symbol size of 18.
    static_cast<MenuSliderRowIcon*>(icon_)->setSymbol(presentation_.icon,
                                                      static_cast<int>(std::ceil(QFontMetricsF(titleFont).height())));
    hardwareWriteTag_->setVisible(presentation_.showsHardwareWriteTag);

    readout_->setBaseFont(context_.font(FontStyle::measurement, FontWeight::semibold, FontDesign::monospaced));
    QPalette readoutPalette = readout_->palette();
    readoutPalette.setColor(QPalette::WindowText, context_.color(ThemeToken::textPrimary));
    readout_->setPalette(readoutPalette);

    // The range is set before refreshControls shows the value, so that a value valid only in the
    // new range is not measured against the old one.
    slider_->setValueRange(source_->range(), source_->step());
    // Each is told to screen readers as a change: set again only when it is one (a row renders
    // at every press of a brightness key).
    const QString accessibleName = context_.text(presentation_.title);
    if (slider_->accessibleName() != accessibleName) slider_->setAccessibleName(accessibleName);
    const auto kind = monitor ? slider_row_text::SliderRowKind::menuMonitor : slider_row_text::SliderRowKind::menuSoftware;
    const QString accessibleDescription = QString::fromStdString(
        slider_row_text::sliderAccessibilityHint(kind, presentation_.title, std::nullopt, context_.language()));
    if (slider_->accessibleDescription() != accessibleDescription)
        slider_->setAccessibleDescription(accessibleDescription);
    refreshControls();
}

void MenuSliderRow::refreshControls() {
    // During a drag the slider keeps the position the user gives it; readout, tool tip and spoken
    // value below are still brought up to date.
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
    // The lambda copies the formatter, so it does not depend on presentation_, which setInputs
    // replaces. An empty formatter is passed on as an empty function, because wrapping it would
    // give a function that throws when called.
    setSliderAccessibleValue(
        *slider_, value,
        source_->isMonitor()
            ? monitorSliderSpokenScale(range)
            : spokenValueScale(format ? [format](double x) { return QString::fromStdString(format(x)); }
                                      : std::function<QString(double)>(),
                               range.lower, range.upper, source_->step()));
}

// The source chooses between the committed text and a formatted value, so readout, tool tip and
// spoken value share one string.
QString MenuSliderRow::displayedValueText() const {
    return QString::fromStdString(source_->displayedValueText(presentation_.valueText, presentation_.valueFormatter));
}

void MenuSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepWholeWrappedLines(*title_);
    source_->appear();
    // Runs after appear, so the row shows the value the source holds from then on.
    refreshControls();
}

void MenuSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The source learns of the hiding before the slider drops its drag. Should that report an end
    // of editing through onEditingChanged, it reaches a source that already counts the row as
    // gone, not one that would take it for a normal release.
    source_->disappear();
    abandonSliderDrag(*slider_);
}

} // namespace ulvo
