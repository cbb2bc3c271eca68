/*
 * Builds the everyday adjustment card and fills it from the saved colour of the display that
 * `color_` points at. While the gauge is dragged, preview() puts a temporary adjustment on screen;
 * the commit callback then stores the value with one update and reads the saved value back into
 * the gauge. The constructor creates and wires the child widgets, but the divider's colour and the
 * explanatory line's text and font are set only in render(). Each render works out once whether
 * software colour reaches the display and applies that answer to the line, the gauge and the
 * temperature row alike.
 */
#include "Views/MainWindow/Adjust/AdjustBasicAdjustmentCard.h"

#include <QBoxLayout>
#include <QPalette>

#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/RingGaugeView.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/Adjust/AdjustColorTemperatureRow.h"
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"
#include "Views/MainWindow/Adjust/AdjustScheduleRow.h"

namespace ulvo {

namespace {

// The limits, the step and the percentage text come from AdjustColorEdits, so the gauge cannot
// offer a value outside the range defined there. The subtitle is only a starting text: every
// render() replaces it.
RingGaugeView::Configuration brightnessGaugeConfiguration() {
    RingGaugeView::Configuration configuration;
    configuration.title = "밝기";
    configuration.subtitle = "Ulvo가 화면 위에 적용";
    configuration.lower = AdjustColorEdits::softwareBrightnessMinimum;
    configuration.upper = AdjustColorEdits::softwareBrightnessMaximum;
    configuration.valueFormatter = AdjustColorEdits::brightnessPercentText;
    configuration.nudgeStep = AdjustColorEdits::gaugeStep;
    configuration.trackLineWidth = 12;
    configuration.handleDiameter = 18;
    return configuration;
}

} // namespace

AdjustBasicAdjustmentCard::AdjustBasicAdjustmentCard(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    ViewContext& context = color_.context();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    softwareColorUnavailable_ = new WrappingLabel(this);
    softwareColorUnavailable_->setWordWrap(true);
    softwareColorUnavailable_->hide();
    layout->addWidget(softwareColorUnavailable_);
    gauge_ = new RingGaugeView(context, brightnessGaugeConfiguration(), color_.adjustment().softwareBrightness, this);
    gauge_->setOnPreview([this](double value) { preview(value); });
    gauge_->setOnCommit([this](double value) {
        color_.update([value](ColorAdjustment& adjustment) { adjustment.softwareBrightness = value; });
        // The store saves or refuses within the commit: the gauge shows what is saved (and shown),
        // not a value that was refused.
        gauge_->setValue(color_.adjustment().softwareBrightness);
    });
    layout->addWidget(gauge_);
    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);
    // A plain QWidget paints no background by itself; with the fill switched on, the palette
    // colour set in render() becomes the visible line.
    divider_->setAutoFillBackground(true);
    layout->addWidget(divider_);
    schedule_ = new AdjustScheduleRow(context, this);
    layout->addWidget(schedule_);
    temperature_ = new AdjustColorTemperatureRow(color_, this);
    layout->addWidget(temperature_);
}

// The raw child pointers need no deletion here: each widget was created with this card as its
// parent, and Qt deletes children with it.
AdjustBasicAdjustmentCard::~AdjustBasicAdjustmentCard() = default;

void AdjustBasicAdjustmentCard::preview(double value) const {
    const auto id = color_.displayID();
    if (!id) return;
    // A preview for a display that has gone is dropped.
    const auto& displays = color_.context().state().displays.value();
    if (std::none_of(displays.begin(), displays.end(), [&](const DisplaySnapshot& each) { return each.id == *id; })) {
        return;
    }
    // Starts from the whole saved adjustment and passes the dragged value in, so the preview keeps
    // the display's other saved colour settings while correction is on. The result of applying it
    // is deliberately ignored, as nothing is saved here.
    const auto adjustment = AdjustColorEdits::brightnessPreview(
        color_.adjustment(), color_.context().state().softwareColorCorrectionEnabled.value(), value);
    (void)color_.context().facets().color.applyTemporaryColorAdjustment(adjustment, *id);
}

void AdjustBasicAdjustmentCard::render(const DisplaySnapshot& display) {
    ViewContext& context = color_.context();
    const auto unavailable = color_.softwareColorUnavailableLine();
    gauge_->setValue(color_.adjustment().softwareBrightness);
    // The line under the value says whether the display shows that value now; where it takes no
    // colour tables, it never does.
    gauge_->setSubtitle(unavailable ? std::string(AdjustColorEdits::brightnessGaugeUnavailableSubtitle)
                                    : AdjustColorEdits::brightnessGaugeSubtitle(
                                          context.facets().recovery.recoverySnapshot(display.id),
                                          context.state().softwareColorCorrectionEnabled.value()));
    QPalette palette = divider_->palette();
    // Set again on every render so that the line follows a change of theme.
    palette.setColor(QPalette::Window, context.color(ThemeToken::border));
    divider_->setPalette(palette);
    schedule_->render();
    temperature_->render();

    softwareColorUnavailable_->setVisible(unavailable.has_value());
    if (unavailable) {
        softwareColorUnavailable_->setText(QString::fromStdString(*unavailable));
        softwareColorUnavailable_->setFont(context.font(FontStyle::caption));
        QPalette textPalette = softwareColorUnavailable_->palette();
        textPalette.setColor(QPalette::WindowText, context.secondaryLabelColor());
        softwareColorUnavailable_->setPalette(textPalette);
    }
    // The controls that cannot act are drawn disabled, and say why to assistive technology.
    const QString description = unavailable ? softwareColorUnavailable_->text() : QString();
    gauge_->setUnavailableReason(description);
    // Disabling the row disables its slider with it. The schedule row is left enabled, since it
    // does not depend on this reason.
    temperature_->setEnabled(!unavailable);
    temperature_->setAccessibleDescription(description);
    // The slider is an accessible object of its own, so it gets the reason as well as the row
    // around it.
    temperature_->slider().setAccessibleDescription(description);
}

} // namespace ulvo
