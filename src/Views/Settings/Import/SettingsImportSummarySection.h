#pragma once

#include <QWidget>
#include <vector>

namespace ulvo {

class DisclosureGroup;
class ViewContext;
class WrappingLabel;
class SettingsImportPreviewModel;
class SettingsImportTintedPanel;

// What the settings file carries: three counters (custom presets, work modes, displays with
// values) side by side or stacked, and a collapsed block of detail lines and of what stays on
// this machine. Shows the model's draft; owns no state but the block's open or closed state.
// Main thread only; `context` outlives it.
class SettingsImportSummarySection final : public QWidget {
public:
    explicit SettingsImportSummarySection(const ViewContext& context, QWidget* parent = nullptr);
    ~SettingsImportSummarySection() override;

    void render(const SettingsImportPreviewModel& model);

    DisclosureGroup& details() const { return *details_; }
    // The value labels of the three counters, in order.
    const std::vector<WrappingLabel*>& counterValues() const { return counterValues_; }
    // The five detail values, in order.
    const std::vector<WrappingLabel*>& detailValues() const { return detailValues_; }

private:
    const ViewContext& context_;
    WrappingLabel* title_;
    std::vector<SettingsImportTintedPanel*> tiles_;
    std::vector<WrappingLabel*> counterTitles_;
    std::vector<WrappingLabel*> counterValues_;
    DisclosureGroup* details_;
    std::vector<WrappingLabel*> detailTitles_;
    std::vector<WrappingLabel*> detailValues_;
    WrappingLabel* keptTitle_;
    std::vector<WrappingLabel*> keptStatements_;
};

} // namespace ulvo
