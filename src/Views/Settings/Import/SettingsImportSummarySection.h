#pragma once

#include <QWidget>
#include <vector>

namespace ulvo {

class QuillaneDisclosureGroup;
class QuillaneViewContext;
class QuillaneWrappingLabel;
class SettingsImportPreviewModel;
class SettingsImportTintedPanel;

// What the settings file carries: three counters (custom presets, work modes, displays with
// values) side by side or stacked, and a collapsed block of detail lines and of what stays on
// this machine. Shows the model's draft; owns no state but the block's open or closed state.
// Main thread only; `context` outlives it.
class SettingsImportSummarySection final : public QWidget {
public:
    explicit SettingsImportSummarySection(const QuillaneViewContext& context, QWidget* parent = nullptr);
    ~SettingsImportSummarySection() override;

    void render(const SettingsImportPreviewModel& model);

    QuillaneDisclosureGroup& details() const { return *details_; }
    // The value labels of the three counters, in order.
    const std::vector<QuillaneWrappingLabel*>& counterValues() const { return counterValues_; }
    // The five detail values, in order.
    const std::vector<QuillaneWrappingLabel*>& detailValues() const { return detailValues_; }

private:
    const QuillaneViewContext& context_;
    QuillaneWrappingLabel* title_;
    std::vector<SettingsImportTintedPanel*> tiles_;
    std::vector<QuillaneWrappingLabel*> counterTitles_;
    std::vector<QuillaneWrappingLabel*> counterValues_;
    QuillaneDisclosureGroup* details_;
    std::vector<QuillaneWrappingLabel*> detailTitles_;
    std::vector<QuillaneWrappingLabel*> detailValues_;
    QuillaneWrappingLabel* keptTitle_;
    std::vector<QuillaneWrappingLabel*> keptStatements_;
};

} // namespace ulvo
