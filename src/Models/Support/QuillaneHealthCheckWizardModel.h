#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/QuillaneLanguage.h"
#include "Models/Support/QuillaneDisplaySupportSummary.h"
#include "Models/Support/QuillaneSupportAction.h"
#include "Models/Support/QuillaneSupportStatusPresentation.h"

namespace ulvo {

// One support button as the health check draws it.
struct QuillaneHealthCheckActionItem {
    // The record from the summary, handed to the host unchanged when the button is pressed.
    QuillaneSupportAction action;
    std::string title;
    // The action's detail, else its disabled reason, else its title.
    std::string helpText;
    bool isEnabled = true;
    // Shown after a disabled button that has a reason; never after an enabled one.
    std::optional<std::string> disabledReasonText;

    bool operator==(const QuillaneHealthCheckActionItem&) const = default;
};

struct QuillaneHealthCheckHeader {
    // The overall status.
    QuillaneSupportStatusPresentation status;
    std::string title;
    // The summary's title (never translated), " · " and its subtitle.
    std::string subtitle;
    std::string overallMessage;

    bool operator==(const QuillaneHealthCheckHeader&) const = default;
};

struct QuillaneHealthCheckReliabilityRow {
    std::string title;
    std::string statusText;
    std::string detailText;

    bool operator==(const QuillaneHealthCheckReliabilityRow&) const = default;
};

// The connection reliability: the latest check and the latest direct write.
struct QuillaneHealthCheckReliabilitySection {
    std::string heading;
    std::vector<QuillaneHealthCheckReliabilityRow> rows;

    bool operator==(const QuillaneHealthCheckReliabilitySection&) const = default;
};

struct QuillaneHealthCheckCapabilityCard {
    std::string id;
    QuillaneSupportStatusPresentation status;
    std::string title;
    // The row's detail: the card's help text and accessibility hint.
    std::string helpText;
    // Empty: no action strip (and no gap for one).
    std::vector<QuillaneHealthCheckActionItem> actions;

    bool operator==(const QuillaneHealthCheckCapabilityCard&) const = default;
};

struct QuillaneHealthCheckStepRow {
    std::string id;
    QuillaneSupportStatusPresentation status;
    std::string title;
    // The step's detail: the row's help text and accessibility hint.
    std::string helpText;
    std::optional<QuillaneHealthCheckActionItem> action;

    bool operator==(const QuillaneHealthCheckStepRow&) const = default;
};

// The collapsible support lines, built only while open.
struct QuillaneHealthCheckTechnicalDetails {
    std::string label;
    bool isExpanded = false;
    // Present exactly while expanded.
    std::optional<std::string> note;
    // Each line with its bullet; empty while collapsed.
    std::vector<std::string> lines;

    bool operator==(const QuillaneHealthCheckTechnicalDetails&) const = default;
};

// Everything the health check of one display shows, top to bottom, in one language.
struct QuillaneHealthCheckWizardContent {
    QuillaneHealthCheckHeader header;
    // Only when the summary carries a reliability record.
    std::optional<QuillaneHealthCheckReliabilitySection> reliability;
    std::string capabilitiesHeading;
    std::vector<QuillaneHealthCheckCapabilityCard> capabilities;
    std::string stepsHeading;
    std::vector<QuillaneHealthCheckStepRow> steps;
    QuillaneHealthCheckTechnicalDetails technicalDetails;

    bool operator==(const QuillaneHealthCheckWizardContent&) const = default;
};

// The health check of one display, without the drawing: what it shows for a support summary and
// what a pressed button hands to its host. It changes nothing by itself; the host decides what
// an action does. Main thread only.
class QuillaneHealthCheckWizardModel {
public:
    using ActionHandler = std::function<void(const QuillaneSupportAction&)>;

    // The support lines start closed.
    QuillaneHealthCheckWizardModel(QuillaneDisplaySupportSummary summary, ActionHandler onRunAction);

    const QuillaneDisplaySupportSummary& summary() const;
    // A new summary from the host replaces the whole content; the open state of the support
    // lines stays as the user left it.
    void setSummary(QuillaneDisplaySupportSummary summary);

    bool technicalDetailsExpanded() const;
    void setTechnicalDetailsExpanded(bool expanded);

    // Every text in `language` (through the localization call), except the summary's title.
    QuillaneHealthCheckWizardContent content(QuillaneLanguage language) const;

    // A press of `item`'s button: the host's handler gets the complete action record once when
    // the action is enabled; a disabled action reaches nobody. Returns whether it was handed on.
    bool press(const QuillaneHealthCheckActionItem& item) const;

private:
    QuillaneDisplaySupportSummary summary_;
    ActionHandler onRunAction_;
    bool technicalDetailsExpanded_ = false;
};

} // namespace ulvo
