#pragma once

#include <QWidget>
#include <memory>

#include "Models/DisplayID.h"
#include "Models/MainWindow/Support/SupportPageContent.h"

class QLabel;

namespace ulvo {

class DisclosureGroup;
class HealthCheckWizardView;
class ViewContext;
class StoreBinding;
class SupportStatusPillView;
class SupportUnavailableContentView;

// The health card of the support page for one display: "현재 상태" with the status pill, the
// overall message and, in a disclosure closed at first, the health check, whose buttons run
// through `effects` (see runSupportAction). While the store has no summary for the display (it is
// gone), an explanation stands in their place. The disclosure and the check keep their open state
// across redraws. Main thread only; `context` outlives it.
class SupportDiagnosticsSection final : public QWidget {
public:
    SupportDiagnosticsSection(ViewContext& context, DisplayID displayID, SupportActionEffects effects,
                              QWidget* parent = nullptr);
    ~SupportDiagnosticsSection() override;

    void setDisplayID(DisplayID displayID);
    const SupportDiagnosticsContent& content() const { return content_; }
    DisclosureGroup& detailsGroup() const { return *detailsGroup_; }
    HealthCheckWizardView& wizard() const { return *wizard_; }
    SupportStatusPillView& statusPill() const { return *pill_; }
    SupportUnavailableContentView& unavailableView() const { return *unavailable_; }
    // The outcome of the last health-check button pressed, if any.
    std::optional<SupportActionOutcome> lastOutcome() const { return lastOutcome_; }

private:
    void render();

    ViewContext& context_;
    DisplayID displayID_;
    SupportActionEffects effects_;
    SupportDiagnosticsContent content_;
    QWidget* summaryPart_;
    QLabel* statusLabel_;
    SupportStatusPillView* pill_;
    QLabel* message_;
    DisclosureGroup* detailsGroup_;
    HealthCheckWizardView* wizard_;
    SupportUnavailableContentView* unavailable_ = nullptr;
    std::optional<SupportActionOutcome> lastOutcome_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
