/*
 * Joins a title, icon, readout and slider to a commit model for one hardware value. Slider moves
 * and the start and end of a drag go to the model; the model's state changes come back through its
 * observer. Both paths end in refreshControls, which copies the draft value and its text to the
 * widgets. render covers what depends on the inputs and the environment, such as fonts, colours
 * and range, and finishes with refreshControls.
 */
#include "Views/Components/QuillaneMenuDDCSliderRow.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "Models/Components/QuillaneSliderRowTexts.h"
#include "Views/Components/QuillaneMenuSliderRowHeader.h"
#include "Views/Components/QuillaneStepSlider.h"
#include "Views/Components/QuillaneShrinkingReadout.h"
#include "Views/Components/QuillaneSliderAccessibility.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/SliderRowLifecycle.h"
#include "Views/Components/QuillaneHardwareWriteTag.h"

namespace ulvo {

QuillaneMenuDDCSliderRow::QuillaneMenuDDCSliderRow(QuillaneViewContext& context, QuillaneMenuDDCSliderRowInputs inputs,
                                                   QWidget* parent)
    : QWidget(parent), context_(context), inputs_(std::move(inputs)) {
    model_ = std::make_unique<QuillaneHardwareSliderCommitModel>(context_.mainQueue(), inputs_.control);
    model_->setStateObserver([this] { refreshControls(); });

    const auto parts = layOutQuillaneMenuSliderRow(*this, context_);
    icon_ = parts.icon;
    title_ = parts.title;
    hardwareWriteTag_ = parts.hardwareWriteTag;
    readout_ = parts.readout;
    slider_ = parts.slider;
    slider_->onValueWrite = [this](double x) {
        // The model takes the value first, because refreshControls reads the text to show from the
        // model.
        model_->writeSliderValue(x);
        refreshControls();
    };
    slider_->onEditingChanged = [this](bool editing) {
        model_->editingChanged(editing);
        refreshControls();
    };
    render();
}

QuillaneMenuDDCSliderRow::~QuillaneMenuDDCSliderRow() = default;

void QuillaneMenuDDCSliderRow::setInputs(QuillaneMenuDDCSliderRowInputs inputs) {
    inputs_ = std::move(inputs);
    // The model gets the new control before render, whose last step shows the model's draft value
    // and text.
    model_->update(inputs_.control);
    render();
}

void QuillaneMenuDDCSliderRow::render() {
    const QFont titleFont = context_.font(QuillaneFontStyle::caption, QuillaneFontWeight::semibold);
    title_->setFont(titleFont);
    title_->setText(context_.text(inputs_.title));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    // The cast relies on layOutQuillaneMenuSliderRow having created the icon as this class. The
    // symbol follows the title's line height, rounded up: 15.3 becomes 16.
    static_cast<QuillaneMenuSliderRowIcon*>(icon_)->setSymbol(
        "sun.max", static_cast<int>(std::ceil(QFontMetricsF(titleFont).height())));

    readout_->setBaseFont(
        context_.font(QuillaneFontStyle::measurement, QuillaneFontWeight::semibold, QuillaneFontDesign::monospaced));
    QPalette readoutPalette = readout_->palette();
    readoutPalette.setColor(QPalette::WindowText, context_.color(QuillaneThemeToken::textPrimary));
    readout_->setPalette(readoutPalette);

    // Set before refreshControls runs below, so that the draft value is shown against the new
    // range.
    slider_->setValueRange(inputs_.control.range, QuillaneHardwareSliderCommitModel::nudgeStep);
    slider_->setAccessibleName(context_.text(inputs_.title));
    slider_->setAccessibleDescription(QString::fromStdString(slider_row_text::sliderAccessibilityHint(
        slider_row_text::SliderRowKind::menuMonitor, inputs_.title, std::nullopt, context_.language())));
    refreshControls();
}

void QuillaneMenuDDCSliderRow::refreshControls() {
    // During a drag the slider itself is the source of the value, and writing the draft back could
    // pull the handle away from the pointer. The readout, tooltip and spoken value below still
    // follow the model.
    if (!model_->isEditing()) {
        slider_->showValue(model_->draftValue());
    }
    const QString value = displayedValueText();
    readout_->setReadoutText(value);
    readout_->setAccessibleName(QString::fromStdString(
        slider_row_text::readoutAccessibilityLabel(inputs_.title, value.toStdString(), context_.language())));
    slider_->setToolTip(value);
    setQuillaneSliderAccessibleValue(*slider_, value, monitorSliderSpokenScale(inputs_.control.range));
}

QString QuillaneMenuDDCSliderRow::displayedValueText() const {
    return QString::fromStdString(model_->displayedValueText(inputs_.valueText));
}

void QuillaneMenuDDCSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepWholeWrappedLines(*title_);
    model_->appear();
    // Runs after appear, so any change the model makes there is on screen at once.
    refreshControls();
}

void QuillaneMenuDDCSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_->disappear();
    // A row can be hidden in the middle of a drag, and the mouse release may then never reach the
    // slider. The drag is dropped here, after the model has been told that the row disappeared.
    abandonSliderDrag(*slider_);
}

} // namespace ulvo
