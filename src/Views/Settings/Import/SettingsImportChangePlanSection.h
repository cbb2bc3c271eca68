#pragma once

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace ulvo {

class DisclosureGroup;
class ViewContext;
class WrappingLabel;
class SettingsImportPreviewModel;
class SettingsImportTintedPanel;
struct DisplayChangePlanEntry;

// What confirming will change, line by line: a header with the number of lines, the plan's
// summary and a collapsed list of every line with its target, before and after values, notes and
// three badges (how the change gets there, its risk, when it takes effect). Rebuilt from the
// sheet's choices at every render; it describes and never applies. Main thread only; `context`
// outlives it.
class SettingsImportChangePlanSection final : public QWidget {
public:
    explicit SettingsImportChangePlanSection(const ViewContext& context, QWidget* parent = nullptr);
    ~SettingsImportChangePlanSection() override;

    void render(const SettingsImportPreviewModel& model);

    WrappingLabel& countLabel() const { return *count_; }
    WrappingLabel& summaryLabel() const { return *summary_; }
    DisclosureGroup& details() const { return *details_; }
    // The lines shown now, in the plan's order.
    const std::vector<SettingsImportTintedPanel*>& lines() const { return lines_; }

private:
    SettingsImportTintedPanel* makeLine(const DisplayChangePlanEntry& entry);

    const ViewContext& context_;
    SettingsImportTintedPanel* panel_;
    WrappingLabel* title_;
    WrappingLabel* count_;
    WrappingLabel* summary_;
    DisclosureGroup* details_;
    QVBoxLayout* linesLayout_;
    std::vector<SettingsImportTintedPanel*> lines_;
};

} // namespace ulvo
