/*
 * Turns a support summary into the texts, cards and steps of a health check, and passes pressed
 * buttons on to a host callback. The model keeps just the summary, the callback and the open state
 * of the support lines. Content is rebuilt from these on each call, so after a setter runs the
 * host has to ask for it again to see the change.
 */
#include "Models/Support/HealthCheckWizardModel.h"

#include <utility>

namespace ulvo {

namespace {

HealthCheckActionItem actionItem(const SupportAction& action, Language language) {
    HealthCheckActionItem item;
    item.action = action;
    item.title = localizedString(language, action.title);
    item.isEnabled = action.isEnabled;
    // Help text falls through detail, disabled reason and title, so it is filled from the title
    // even when the action has neither of the others. An enabled action without a detail but with
    // a reason still shows that reason as help.
    if (action.detail) {
        item.helpText = localizedString(language, *action.detail);
    } else if (action.disabledReason) {
        item.helpText = localizedString(language, *action.disabledReason);
    } else {
        item.helpText = item.title;
    }
    // Tested separately from the help text: a disabled action with both a detail and a reason
    // shows the detail as help and the reason here, while one with only a reason shows it in both
    // places.
    if (!action.isEnabled && action.disabledReason) {
        item.disabledReasonText = localizedString(language, *action.disabledReason);
    }
    return item;
}

HealthCheckReliabilitySection reliabilitySection(const DDCReliabilitySummary& reliability, Language language) {
    const auto text = [language](const std::string& korean) { return localizedString(language, korean); };
    return {
        text("연결 신뢰도"),
        {
            {text("최근 기능 확인"), text(displayLabel(reliability.probeStatus, language)),
             text(reliability.probeDetailLabel(language))},
            {text("마지막 직접 적용"), text(displayLabel(reliability.lastWriteStatus, language)),
             text(reliability.writeDetailLabel(language))},
        },
    };
}

} // namespace

HealthCheckWizardModel::HealthCheckWizardModel(DisplaySupportSummary summary, ActionHandler onRunAction)
    : summary_(std::move(summary)), onRunAction_(std::move(onRunAction)) {}

// The reference points at the model's own member, so setSummary changes what it shows, and
// references to rows or steps inside it must not be kept across that call.
const DisplaySupportSummary& HealthCheckWizardModel::summary() const {
    return summary_;
}

void HealthCheckWizardModel::setSummary(DisplaySupportSummary summary) {
    summary_ = std::move(summary);
}

bool HealthCheckWizardModel::technicalDetailsExpanded() const {
    return technicalDetailsExpanded_;
}

void HealthCheckWizardModel::setTechnicalDetailsExpanded(bool expanded) {
    technicalDetailsExpanded_ = expanded;
}

HealthCheckWizardContent HealthCheckWizardModel::content(Language language) const {
    const auto text = [language](const std::string& korean) { return localizedString(language, korean); };

    HealthCheckWizardContent content;
    content.header = {
        SupportStatusPresentation::of(summary_.overallStatus, language),
        text("이 화면에서 되는 것 / 안 되는 것"),
        summary_.title + " · " + text(summary_.subtitle),
        text(summary_.overallMessage),
    };
    if (summary_.ddcReliability) {
        content.reliability = reliabilitySection(*summary_.ddcReliability, language);
    }

    content.capabilitiesHeading = text("되는 조정");
    for (const auto& row : summary_.capabilities) {
        HealthCheckCapabilityCard card{
            row.id, SupportStatusPresentation::of(row.status, language), text(row.title), text(row.detail), {}};
        for (const auto& action : row.actions) {
            card.actions.push_back(actionItem(action, language));
        }
        content.capabilities.push_back(std::move(card));
    }

    content.stepsHeading = text("다음 확인 순서");
    for (const auto& step : summary_.wizardSteps) {
        HealthCheckStepRow row{step.id, SupportStatusPresentation::of(step.status, language), text(step.title),
                               text(step.detail), std::nullopt};
        // A step holds at most one action, unlike a capability row; without one the row's action
        // stays nullopt.
        if (step.action) {
            row.action = actionItem(*step.action, language);
        }
        content.steps.push_back(std::move(row));
    }

    content.technicalDetails.label = text("지원용 세부 정보");
    content.technicalDetails.isExpanded = technicalDetailsExpanded_;
    // While collapsed, the note stays nullopt and the lines stay empty because nothing assigns
    // them, which keeps both in agreement with isExpanded.
    if (technicalDetailsExpanded_) {
        content.technicalDetails.note = text("앱이 잘 안 될 때 복사해 볼 정보입니다. 평소에는 접어 두세요.");
        for (const auto& line : summary_.technicalDetails) {
            content.technicalDetails.lines.push_back("• " + text(line));
        }
    }
    return content;
}

bool HealthCheckWizardModel::press(const HealthCheckActionItem& item) const {
    // The decision rests on the enabled flag inside the action record, not on the item's own copy
    // used for display, so changing item.isEnabled alone has no effect here. The callback is
    // tested too, since calling an empty std::function throws.
    if (!item.action.isEnabled || !onRunAction_) {
        return false;
    }
    // The handler runs before press returns. The item holds its own copy of the action, so the
    // record does not depend on the summary staying in place if the handler replaces it.
    onRunAction_(item.action);
    return true;
}

} // namespace ulvo
