#pragma once

#include <QWidget>
#include <memory>

#include "Models/Support/QuillaneHealthCheckWizardModel.h"

class QPushButton;
class QVBoxLayout;

namespace ulvo {

class QuillaneDisclosureGroup;
class QuillaneViewContext;
class StoreBinding;

// The health check of one display, drawn from its support summary: the status header, the
// connection reliability (when known), one card per capability with its actions, the next checks
// in order and the support details, closed at first, whose lines can be selected and copied. It
// changes nothing by itself: every enabled button hands its action to `onRunAction`, once per
// press. Main thread only; `context` outlives it.
class QuillaneHealthCheckWizardView final : public QWidget {
public:
    QuillaneHealthCheckWizardView(const QuillaneViewContext& context, QuillaneDisplaySupportSummary summary,
                                  QuillaneHealthCheckWizardModel::ActionHandler onRunAction, QWidget* parent = nullptr);
    ~QuillaneHealthCheckWizardView() override;

    // A new summary replaces the whole content; the support details stay open or closed.
    void setSummary(QuillaneDisplaySupportSummary summary);
    const QuillaneHealthCheckWizardModel& model() const { return model_; }
    // The buttons shown now, in order (capability actions, then step actions).
    const std::vector<QPushButton*>& actionButtons() const { return actionButtons_; }
    QuillaneDisclosureGroup& technicalDetailsGroup() const { return *detailsGroup_; }

private:
    void render();
    // The parts of the body, top to bottom.
    QWidget* makeHeader(const QuillaneHealthCheckHeader& header, QWidget* parent);
    QWidget* makeReliabilitySection(const QuillaneHealthCheckReliabilitySection& reliability, QWidget* parent);
    QWidget* makeCapabilitiesSection(const std::string& heading,
                                     const std::vector<QuillaneHealthCheckCapabilityCard>& cards, QWidget* parent);
    QWidget* makeStepsSection(const std::string& heading, const std::vector<QuillaneHealthCheckStepRow>& rows,
                              QWidget* parent);
    // The support details; their lines are built only while open.
    QuillaneDisclosureGroup* makeDetailsGroup(const QuillaneHealthCheckTechnicalDetails& technicalDetails,
                                              QWidget* parent);
    QWidget* makeActionItem(const QuillaneHealthCheckActionItem& item, QWidget* parent);
    QColor tintColor(QuillaneSupportStatusTint tint) const;

    const QuillaneViewContext& context_;
    QuillaneHealthCheckWizardModel model_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    QuillaneDisclosureGroup* detailsGroup_ = nullptr;
    std::vector<QPushButton*> actionButtons_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
