/*
 * Shows the support summary of one display, or an explanation when there is none. The constructor
 * builds the summary widgets once and empty; render() then fetches fresh content and refills them,
 * while the explanation is created and discarded as needed. Store changes reach render() through
 * the binding, and a change of display calls for it directly. Buttons in the health check go the
 * other way, through runSupportAction and the effects given by the owner, and leave their outcome
 * in lastOutcome_.
 */
#include "Views/MainWindow/Support/SupportDiagnosticsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/HealthCheckWizardView.h"
#include "Views/MainWindow/Support/SupportStatusPillView.h"
#include "Views/MainWindow/Support/SupportUnavailableContentView.h"
#include "Views/MainWindow/Support/SupportViewParts.h"

namespace ulvo {

SupportDiagnosticsSection::SupportDiagnosticsSection(ViewContext& context, DisplayID displayID,
                                                     SupportActionEffects effects, QWidget* parent)
    : QWidget(parent), context_(context), displayID_(displayID), effects_(std::move(effects)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    summaryPart_ = new QWidget(this);
    auto* summaryLayout = new QVBoxLayout(summaryPart_);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    summaryLayout->setSpacing(10);
    auto* statusRow = new QHBoxLayout();
    statusRow->setSpacing(8);
    statusLabel_ = new QLabel(summaryPart_);
    statusRow->addWidget(statusLabel_);
    statusRow->addStretch(1);
    pill_ = new SupportStatusPillView(context_, summaryPart_);
    statusRow->addWidget(pill_);
    summaryLayout->addLayout(statusRow);
    message_ = makeSupportWrappingLabel(context_, QString(), FontStyle::caption, std::nullopt,
                                        context_.secondaryLabelColor(), summaryPart_);
    summaryLayout->addWidget(message_);
    // The holder gives the check a 6 pixel gap above it inside the disclosure.
    auto* wizardHolder = new QWidget();
    auto* wizardLayout = new QVBoxLayout(wizardHolder);
    wizardLayout->setContentsMargins(0, 6, 0, 0);
    wizard_ = new HealthCheckWizardView(
        context_, DisplaySupportSummary{},
        [this](const SupportAction& action) {
            // Looked up at each press rather than stored, so it follows the current displayID_ and
            // display list. A display that is no longer listed counts as not built in.
            const bool builtIn = [this] {
                for (const auto& display : context_.state().displays.value()) {
                    if (display.id == displayID_) return display.isBuiltin;
                }
                return false;
            }();
            lastOutcome_ = runSupportAction(action, builtIn, effects_);
        },
        wizardHolder);
    wizardLayout->addWidget(wizard_);
    detailsGroup_ = new DisclosureGroup(context_, QString(), wizardHolder, false, summaryPart_);
    // The group reports the wanted state and this handler applies it to the group, so the section
    // keeps no copy of its own.
    detailsGroup_->setOnExpandedChanged([this](bool expanded) { detailsGroup_->setExpanded(expanded); });
    summaryLayout->addWidget(detailsGroup_);
    layout->addWidget(summaryPart_);

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    const auto& state = context_.state();
    // render() reads none of these directly: they are watched so that the summary is asked for
    // again when one of them changes.
    binding_->watch(state.displays);
    binding_->watch(state.ddcSnapshots);
    binding_->watch(state.ddcCapabilityCache);
    binding_->watch(state.ddcProbeBusyDisplayIDs);
    binding_->watch(state.ddcProbeSettlingDisplayIDs);
    binding_->watch(state.ddcVCPDumpBusyDisplayIDs);
    binding_->watch(state.ddcWriteStatuses);
    binding_->watch(state.ddcReliabilitySummaries);
    binding_->watch(state.colorProfileStates);
    binding_->watch(state.displayAliasesByKey);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SupportDiagnosticsSection::~SupportDiagnosticsSection() = default;

// displayID_ is not a store value, so no watch fires for it and the redraw is requested by hand.
// Setting the same ID again returns early and redraws nothing.
void SupportDiagnosticsSection::setDisplayID(DisplayID displayID) {
    if (displayID == displayID_) return;
    displayID_ = displayID;
    binding_->renderNow();
}

void SupportDiagnosticsSection::render() {
    content_ =
        SupportDiagnosticsContent::make(context_.facets().diagnostics.supportSummary(displayID_), context_.language());
    // Removed on every redraw, whichever way it goes: if the summary is still missing, a new view
    // is made with the current texts. So unavailable_ is null whenever the summary is shown.
    if (unavailable_) {
        layout()->removeWidget(unavailable_);
        unavailable_->hide();
        unavailable_->deleteLater();
        unavailable_ = nullptr;
    }
    // The summary part is hidden, not destroyed, which lets the disclosure keep its open state
    // while the display is away.
    summaryPart_->setVisible(content_.hasSummary);
    if (!content_.hasSummary) {
        unavailable_ = new SupportUnavailableContentView(context_, content_.unavailableSymbolName,
                                                         QString::fromStdString(content_.unavailableTitle),
                                                         QString::fromStdString(content_.unavailableDescription), this);
        layout()->addWidget(unavailable_);
        // The hidden labels, pill and check keep their previous values here; they are refilled
        // before they are next shown.
        return;
    }
    statusLabel_->setText(QString::fromStdString(content_.statusLabel));
    // Fonts and colours are set again on each redraw because the environment is watched too, and
    // the ones given at construction would go stale.
    statusLabel_->setFont(context_.defaultFont());
    setSupportTextColor(*statusLabel_, context_.primaryLabelColor());
    pill_->setContent(QString::fromStdString(content_.pill.text), content_.pill.symbolName,
                      context_.color(content_.pill.tintToken));
    message_->setText(QString::fromStdString(content_.overallMessage));
    message_->setFont(context_.font(FontStyle::caption));
    setSupportTextColor(*message_, context_.secondaryLabelColor());
    detailsGroup_->setTitle(QString::fromStdString(content_.detailsTitle));
    wizard_->setSummary(content_.wizardSummary);
}

} // namespace ulvo
