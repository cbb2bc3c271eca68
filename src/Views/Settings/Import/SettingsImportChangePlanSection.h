#pragma once

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace ulvo {

class QuillaneDisclosureGroup;
class QuillaneViewContext;
class QuillaneWrappingLabel;
class SettingsImportPreviewModel;
class SettingsImportTintedPanel;
struct QuillaneChangePlanEntry;

// What confirming will change, line by line: a header with the number of lines, the plan's
// summary and a collapsed list of every line with its target, before and after values, notes and
// three badges (how the change gets there, its risk, when it takes effect). Rebuilt from the
// sheet's choices at every render; it describes and never applies. Main thread only; `context`
// outlives it.
class SettingsImportChangePlanSection final : public QWidget {
public:
    explicit SettingsImportChangePlanSection(const QuillaneViewContext& context, QWidget* parent = nullptr);
    ~SettingsImportChangePlanSection() override;

    void render(const SettingsImportPreviewModel& model);

    QuillaneWrappingLabel& countLabel() const { return *count_; }
    QuillaneWrappingLabel& summaryLabel() const { return *summary_; }
    QuillaneDisclosureGroup& details() const { return *details_; }
    // The lines shown now, in the plan's order.
    const std::vector<SettingsImportTintedPanel*>& lines() const { return lines_; }

private:
    SettingsImportTintedPanel* makeLine(const QuillaneChangePlanEntry& entry);

    const QuillaneViewContext& context_;
    SettingsImportTintedPanel* panel_;
    QuillaneWrappingLabel* title_;
    QuillaneWrappingLabel* count_;
    QuillaneWrappingLabel* summary_;
    QuillaneDisclosureGroup* details_;
    QVBoxLayout* linesLayout_;
    std::vector<SettingsImportTintedPanel*> lines_;
};

} // namespace ulvo
