#include "Views/Components/QuillaneMenuSliderRow.h"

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

QuillaneMenuSliderRow::QuillaneMenuSliderRow(QuillaneViewContext& context, QuillaneMenuSliderRowInputs inputs,
                                             QWidget* parent)
    : QWidget(parent), context_(context), inputs_(std::move(inputs)) {
    model_ = std::make_unique<QuillaneSoftwareSliderCommitModel>(context_.mainQueue(), inputs_.value, inputs_.range,
                                                                 inputs_.onPreview);
    model_->setStateObserver([this] { refreshControls(); });

    const auto parts = layOutQuillaneMenuSliderRow(*this, context_);
    icon_ = parts.icon;
    title_ = parts.title;
    hardwareWriteTag_ = parts.hardwareWriteTag;
    readout_ = parts.readout;
    slider_ = parts.slider;
    slider_->onValueWrite = [this](double x) {
        model_->writeSliderValue(x);
        refreshControls();
    };
    slider_->onEditingChanged = [this](bool editing) {
        model_->editingChanged(editing);
        refreshControls();
    };
    render();
}

QuillaneMenuSliderRow::~QuillaneMenuSliderRow() = default;

void QuillaneMenuSliderRow::setInputs(QuillaneMenuSliderRowInputs inputs) {
    inputs_ = std::move(inputs);
    model_->setBinding(inputs_.value);
    model_->setRange(inputs_.range);
    model_->setOnPreview(inputs_.onPreview);
    model_->refresh(inputs_.hardwareWriteFailure);
    render();
}

void QuillaneMenuSliderRow::render() {
    const QFont titleFont = context_.font(QuillaneFontStyle::subheadline, QuillaneFontWeight::semibold);
    title_->setFont(titleFont);
    title_->setText(context_.text(inputs_.title));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    static_cast<QuillaneMenuSliderRowIcon*>(icon_)->setSymbol(
        inputs_.icon, static_cast<int>(std::ceil(QFontMetricsF(titleFont).height())));
    hardwareWriteTag_->setVisible(inputs_.showsHardwareWriteTag);

    readout_->setBaseFont(
        context_.font(QuillaneFontStyle::measurement, QuillaneFontWeight::semibold, QuillaneFontDesign::monospaced));
    QPalette readoutPalette = readout_->palette();
    readoutPalette.setColor(QPalette::WindowText, context_.color(QuillaneThemeToken::textPrimary));
    readout_->setPalette(readoutPalette);

    slider_->setValueRange(inputs_.range, inputs_.step);
    slider_->setAccessibleName(context_.text(inputs_.title));
    slider_->setAccessibleDescription(QString::fromStdString(slider_row_text::sliderAccessibilityHint(
        slider_row_text::SliderRowKind::menuSoftware, inputs_.title, std::nullopt, context_.language())));
    refreshControls();
}

void QuillaneMenuSliderRow::refreshControls() {
    if (!model_->isEditing()) {
        slider_->showValue(model_->draftValue());
    }
    const QString value = displayedValueText();
    readout_->setReadoutText(value);
    readout_->setAccessibleName(QString::fromStdString(
        slider_row_text::readoutAccessibilityLabel(inputs_.title, value.toStdString(), context_.language())));
    slider_->setToolTip(value);
    const auto format = inputs_.valueFormatter;
    setQuillaneSliderAccessibleValue(
        *slider_, value,
        quillaneSpokenValueScale(format ? [format](double x) { return QString::fromStdString(format(x)); }
                                        : std::function<QString(double)>(),
                                 inputs_.range.lower, inputs_.range.upper, inputs_.step));
}

QString QuillaneMenuSliderRow::displayedValueText() const {
    return QString::fromStdString(model_->displayedValueText(inputs_.valueText, inputs_.valueFormatter));
}

void QuillaneMenuSliderRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepWholeWrappedLines(*title_);
    model_->appear();
    refreshControls();
}

void QuillaneMenuSliderRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_->disappear();
    abandonSliderDrag(*slider_);
}

} // namespace ulvo
