#pragma once

#include <QWidget>
#include <memory>

#include "Models/DisplayID.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

class QComboBox;
class QVBoxLayout;

namespace ulvo {

class ChipButton;
class StoreBinding;

// The content of the Display page's "색상 프로파일" section: the profile the system interprets the
// page's display with, a picker whose choice is only a draft until it is applied after a
// confirmation, the display's profiles, refresh and restore; then the SDR/HDR automatic profile
// editor and the display-state rows. Redraws whenever the store publishes a change it shows.
// Main thread only.
class DisplayColorProfileSection final : public QWidget {
public:
    DisplayColorProfileSection(DisplayColorSectionEnvironment environment, DisplayID displayID,
                               QWidget* parent = nullptr);
    ~DisplayColorProfileSection() override;

    // Shows another display; each display keeps its own draft.
    void setDisplayID(DisplayID displayID);
    DisplayID displayID() const { return displayID_; }

    void render();

    // The controls of the last render (null when the current state does not show them).
    QComboBox* profilePicker() const { return picker_; }
    ChipButton* applyButton() const { return apply_; }
    ChipButton* clearSelectionButton() const { return clear_; }
    ChipButton* refreshButton() const { return refresh_; }
    ChipButton* restoreButton() const { return restore_; }

private:
    void buildProfileBlock();
    void buildEmptyState();
    void requestApply();
    void requestRestore();

    DisplayColorSectionEnvironment environment_;
    DisplayID displayID_;
    QVBoxLayout* content_ = nullptr;
    QComboBox* picker_ = nullptr;
    ChipButton* apply_ = nullptr;
    ChipButton* clear_ = nullptr;
    ChipButton* refresh_ = nullptr;
    ChipButton* restore_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
