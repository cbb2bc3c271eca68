#pragma once

#include <QWidget>
#include <functional>

#include "Models/SettingsImport/QuillaneSettingsImportMode.h"

namespace ulvo {

class QuillaneSegmentedPicker;
class QuillaneViewContext;
class QuillaneWrappingLabel;

// How to import: everything with the per-display values linked to connected displays, or the
// common settings only; a segmented picker and a description of the chosen mode. The choice
// belongs to the sheet: a press calls `onChoose`, and `render` shows the sheet's mode. Main thread
// only; `context` outlives it.
class SettingsImportModeSection final : public QWidget {
public:
    SettingsImportModeSection(const QuillaneViewContext& context,
                              std::function<void(QuillaneSettingsImportMode)> onChoose, QWidget* parent = nullptr);
    ~SettingsImportModeSection() override;

    void render(QuillaneSettingsImportMode mode);

    QuillaneSegmentedPicker& picker() const { return *picker_; }
    QuillaneWrappingLabel& description() const { return *description_; }

private:
    const QuillaneViewContext& context_;
    QuillaneWrappingLabel* title_;
    QuillaneSegmentedPicker* picker_;
    QuillaneWrappingLabel* description_;
};

} // namespace ulvo
