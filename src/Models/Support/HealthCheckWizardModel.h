#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/Language.h"
#include "Models/Support/DisplaySupportSummary.h"
#include "Models/Support/SupportAction.h"
#include "Models/Support/SupportStatusPresentation.h"

namespace ulvo {

// One support button as the health check draws it.
struct HealthCheckActionItem {
    // The record from the summary, handed to the host unchanged when the button is pressed.
    SupportAction action;
    std::string title;
    // The action's detail, else its disabled reason, else its title.
    std::string helpText;
    bool isEnabled = true;
    // Shown after a disabled button that has a reason; never after an enabled one.
    std::optional<std::string> disabledReasonText;

    bool operator==(const HealthCheckActionItem&) const = default;
};

struct HealthCheckHeader {
    // The overall status.
    SupportStatusPresentation status;
    std::string title;
    // The summary's title (never translated), " · " and its subtitle.
    std::string subtitle;
    std::string overallMessage;

    bool operator==(const HealthCheckHeader&) const = default;
};

struct HealthCheckReliabilityRow {
    std::string title;
    std::string statusText;
    std::string detailText;

    bool operator==(const HealthCheckReliabilityRow&) const = default;
};

// The connection reliability: the latest check and the latest direct write.
struct HealthCheckReliabilitySection {
    std::string heading;
    std::vector<HealthCheckReliabilityRow> rows;

    bool operator==(const HealthCheckReliabilitySection&) const = default;
};

struct HealthCheckCapabilityCard {
    std::string id;
    SupportStatusPresentation status;
    std::string title;
    // The row's detail: the card's help text and accessibility hint.
    std::string helpText;
    // Empty: no action strip (and no gap for one).
    std::vector<HealthCheckActionItem> actions;

    bool operator==(const HealthCheckCapabilityCard&) const = default;
};

struct HealthCheckStepRow {
    std::string id;
    SupportStatusPresentation status;
    std::string title;
    // The step's detail: the row's help text and accessibility hint.
    std::string helpText;
    std::optional<HealthCheckActionItem> action;

    bool operator==(const HealthCheckStepRow&) const = default;
};

// The collapsible support lines, built only while open.
struct HealthCheckTechnicalDetails {
    std::string label;
    bool isExpanded = false;
    // Present exactly while expanded.
    std::optional<std::string> note;
    // Each line with its bullet; empty while collapsed.
    std::vector<std::string> lines;

    bool operator==(const HealthCheckTechnicalDetails&) const = default;
};

// Everything the health check of one display shows, top to bottom, in one language.
struct HealthCheckWizardContent {
    HealthCheckHeader header;
    // Only when the summary carries a reliability record.
    std::optional<HealthCheckReliabilitySection> reliability;
    std::string capabilitiesHeading;
    std::vector<HealthCheckCapabilityCard> capabilities;
    std::string stepsHeading;
    std::vector<HealthCheckStepRow> steps;
    HealthCheckTechnicalDetails technicalDetails;

    bool operator==(const HealthCheckWizardContent&) const = default;
};

// The health check of one display, without the drawing: what it shows for a support summary and
// what a pressed button hands to its host. It changes nothing by itself; the host decides what
// an action does. Main thread only.
class HealthCheckWizardModel {
public:
    using ActionHandler = std::function<void(const SupportAction&)>;

    // The support lines start closed.
    HealthCheckWizardModel(DisplaySupportSummary summary, ActionHandler onRunAction);

    const DisplaySupportSummary& summary() const;
    // A new summary from the host replaces the whole content; the open state of the support
    // lines stays as the user left it.
    void setSummary(DisplaySupportSummary summary);

    bool technicalDetailsExpanded() const;
    void setTechnicalDetailsExpanded(bool expanded);

    // Every text in `language` (through the localization call), except the summary's title.
    HealthCheckWizardContent content(Language language) const;

    // A press of `item`'s button: the host's handler gets the complete action record once when
    // the action is enabled; a disabled action reaches nobody. Returns whether it was handed on.
    bool press(const HealthCheckActionItem& item) const;

private:
    DisplaySupportSummary summary_;
    ActionHandler onRunAction_;
    bool technicalDetailsExpanded_ = false;
};

} // namespace ulvo
