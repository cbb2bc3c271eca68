/*
 * Stacks the software-colour switch, an optional hold-to-compare button, a line saying why
 * software colour is unavailable, and the contrast row. The button is created and removed by
 * `render` as its availability changes, while the other widgets live as long as this one. `render`
 * refreshes the contrast row first and then applies the unavailable state to it.
 */
#include "Views/MainWindow/Adjust/AdjustSecondaryControls.h"

#include <QBoxLayout>
#include <QLabel>

#include "Models/MainWindow/Adjust/AdjustSliderRows.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/HoldToCompareButton.h"
#include "Views/Components/SoftwareColorCorrectionToggle.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"

namespace ulvo {

AdjustSecondaryControls::AdjustSecondaryControls(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    toggle_ = new SoftwareColorCorrectionToggle(color_.context(), true, this);
    layout->addWidget(toggle_);
    softwareColorUnavailable_ = new WrappingLabel(this);
    softwareColorUnavailable_->setWordWrap(true);
    // Hidden from the start, so it takes no room until `render` finds a reason to show.
    softwareColorUnavailable_->hide();
    layout->addWidget(softwareColorUnavailable_);
    contrast_ = new NativeSliderRow(color_.context(), color_.sliderRowInputs(AdjustSliderRows::contrast()), this);
    layout->addWidget(contrast_);
}

AdjustSecondaryControls::~AdjustSecondaryControls() = default;

void AdjustSecondaryControls::render(const DisplaySnapshot& display) {
    const auto& state = color_.context().state();
    const auto availability = AdjustColorEdits::holdToCompareAvailability(
        color_.context().facets().recovery.recoverySnapshot(display.id), state.softwareColorCorrectionEnabled.value());
    if (availability.isPresent && !hold_) {
        hold_ = new HoldToCompareButton(color_.context(), display.id, availability.isEnabled, true, this);
        // Index 1 is directly below the switch at 0, which pushes the reason line and the contrast
        // row down. The cast holds because the constructor installs a `QVBoxLayout`.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, hold_);
    } else if (!availability.isPresent && hold_) {
        // Hiding ends a comparison in progress before the button goes.
        hold_->hide();
        // Deletion waits for the event loop, so an event the button is still handling can finish.
        // The pointer is cleared at once, so a later render can create a new button before the old
        // one is gone.
        hold_->deleteLater();
        hold_ = nullptr;
    }
    // An existing button is kept when the page moves to another display and is given the new ID
    // instead of being rebuilt.
    if (hold_) {
        hold_->setDisplayID(display.id);
        hold_->setComparisonEnabled(availability.isEnabled);
    }
    // Comes before the accessibility text below, which has to replace the hint the row sets for
    // its slider.
    contrast_->setInputs(color_.sliderRowInputs(AdjustSliderRows::contrast()));

    const auto unavailable = color_.softwareColorUnavailableLine();
    softwareColorUnavailable_->setVisible(unavailable.has_value());
    if (unavailable) {
        ViewContext& context = color_.context();
        softwareColorUnavailable_->setText(QString::fromStdString(*unavailable));
        softwareColorUnavailable_->setFont(context.font(FontStyle::caption));
        QPalette palette = softwareColorUnavailable_->palette();
        palette.setColor(QPalette::WindowText, context.secondaryLabelColor());
        softwareColorUnavailable_->setPalette(palette);
    }
    // Runs in both cases, so when the reason goes away the row is enabled again and the old
    // explanation is cleared from its description.
    contrast_->setEnabled(!unavailable);
    contrast_->setAccessibleDescription(unavailable ? softwareColorUnavailable_->text() : QString());
    // The slider itself says why it cannot act (its row set its usual hint when it rendered).
    if (unavailable) contrast_->sliderControl().setAccessibleDescription(softwareColorUnavailable_->text());
}

} // namespace ulvo
