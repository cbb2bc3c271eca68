#pragma once

#include <QWidget>
#include <functional>

#include "Models/SettingsImport/SettingsImportMode.h"

namespace ulvo {

class SegmentedPicker;
class ViewContext;
class WrappingLabel;

// How to import: everything with the per-display values linked to connected displays, or the
// common settings only; a segmented picker and a description of the chosen mode. The choice
// belongs to the sheet: a press calls `onChoose`, and `render` shows the sheet's mode. Main thread
// only; `context` outlives it.
class SettingsImportModeSection final : public QWidget {
public:
    SettingsImportModeSection(const ViewContext& context, std::function<void(SettingsImportMode)> onChoose,
                              QWidget* parent = nullptr);
    ~SettingsImportModeSection() override;

    void render(SettingsImportMode mode);

    SegmentedPicker& picker() const { return *picker_; }
    WrappingLabel& description() const { return *description_; }

private:
    const ViewContext& context_;
    WrappingLabel* title_;
    SegmentedPicker* picker_;
    WrappingLabel* description_;
};

} // namespace ulvo
