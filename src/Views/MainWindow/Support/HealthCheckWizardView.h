#pragma once

#include <QWidget>
#include <memory>

#include "Models/Support/HealthCheckWizardModel.h"

class QVBoxLayout;

namespace ulvo {

class DisclosureGroup;
class ViewContext;
class StoreBinding;
class SupportChipButton;

// The health check of one display, drawn from its support summary: the status header, the
// connection reliability (when known), one card per capability with its actions, the next checks
// in order and the support details, closed at first, whose lines can be selected and copied. It
// changes nothing by itself: every enabled button hands its action to `onRunAction`, once per
// press. Main thread only; `context` outlives it.
class HealthCheckWizardView final : public QWidget {
public:
    HealthCheckWizardView(const ViewContext& context, DisplaySupportSummary summary,
                          HealthCheckWizardModel::ActionHandler onRunAction, QWidget* parent = nullptr);
    ~HealthCheckWizardView() override;

    // A new summary replaces the whole content; the support details stay open or closed.
    void setSummary(DisplaySupportSummary summary);
    const HealthCheckWizardModel& model() const { return model_; }
    // The buttons shown now, in order (capability actions, then step actions).
    const std::vector<SupportChipButton*>& actionButtons() const { return actionButtons_; }
    DisclosureGroup& technicalDetailsGroup() const { return *detailsGroup_; }

private:
    void render();
    // The parts of the body, top to bottom.
    QWidget* makeHeader(const HealthCheckHeader& header, QWidget* parent);
    QWidget* makeReliabilitySection(const HealthCheckReliabilitySection& reliability, QWidget* parent);
    QWidget* makeCapabilitiesSection(const std::string& heading, const std::vector<HealthCheckCapabilityCard>& cards,
                                     QWidget* parent);
    QWidget* makeStepsSection(const std::string& heading, const std::vector<HealthCheckStepRow>& rows, QWidget* parent);
    // The support details; their lines are built only while open.
    DisclosureGroup* makeDetailsGroup(const HealthCheckTechnicalDetails& technicalDetails, QWidget* parent);
    // `owner`: the title of the card or step the action belongs to, which its name says.
    QWidget* makeActionItem(const HealthCheckActionItem& item, const std::string& owner, QWidget* parent);
    QColor tintColor(SupportStatusTint tint) const;

    const ViewContext& context_;
    HealthCheckWizardModel model_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    DisclosureGroup* detailsGroup_ = nullptr;
    std::vector<SupportChipButton*> actionButtons_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
