#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplayModeSnapshot.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace ulvo {

class ChipButton;
class DestructiveConfirmationCoordinator;
struct RecentChangeRecoveryPrompt;
class ViewContext;
class StoreBinding;

// The content of the Display page's resolution card: the current resolution and rate, the
// display's resolutions as chips (with an overflow menu), a note on what a pick would change and a
// preview button, then a menu of every mode grouped by size. Nothing switches without a pick and
// the window's confirmation. The pick is cleared when another display is shown or the current mode
// changes, by this section or any other way. Main thread only; the coordinator outlives the section.
class DisplayResolutionSection final : public QWidget {
public:
    DisplayResolutionSection(ViewContext& context, DestructiveConfirmationCoordinator& confirmations,
                             DisplayID displayID, QWidget* parent = nullptr);
    ~DisplayResolutionSection() override;

    void setDisplayID(DisplayID displayID);
    void render();

    const std::optional<std::string>& pendingResolutionLabel() const { return pendingResolutionLabel_; }
    // Taps the chip with this label, as a user would; false when there is no such chip.
    bool tapChip(const std::string& label);
    // Picks a label from the overflow menu.
    void pickOverflowLabel(const std::string& label);
    // Asks for confirmation of the pick (the preview button).
    void previewSelectedResolution();
    // Asks for confirmation of one exact mode (a mode menu entry).
    void chooseMode(const DisplayModeSnapshot& mode);
    // The control a mode switch confirmed here was made with, when `prompt` offers to undo a
    // switch of this section's display: the chip of the chosen resolution, or the mode menu's
    // button; nothing otherwise. Undoing (`undoing`) a resolution chosen by chip gives the keyboard
    // to the chip of the resolution given back instead, once the display is read again.
    QWidget* controlOfSwitch(const RecentChangeRecoveryPrompt& prompt, bool undoing);

    std::vector<ChipButton*> chips() const { return chips_; }
    ChipButton& previewButton() const { return *preview_; }
    QPushButton& overflowButton() const { return *overflow_; }
    ChipButton& modeMenuButton() const { return *modeMenuButton_; }
    QMenu& modeMenu() const { return *modeMenu_; }
    QLabel& changeNote() const { return *note_; }
    QLabel& currentValueLabel() const { return *currentValue_; }
    QLabel& refreshRateLabel() const { return *refreshRate_; }
    // The current mode's whole label ("1280×720 · 1920×1080 px · 60 Hz") under the current value,
    // shown only while the desktop scales the display: the value above is in points, and the mode
    // the desktop's own tools list is in pixels.
    QLabel& scaledModeLabel() const { return *scaledMode_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives the keyboard focus to the chip of `label` once the switch the user confirmed is drawn.
    void focusChipAfterSwitch(const std::string& label);
    void layOutChips();
    void clearPickOnDisplayChanges(const std::optional<DisplayModeSnapshot>& currentMode);
    void renderChips(const std::vector<std::string>& labels, const std::string& selected,
                     const std::optional<DisplayModeSnapshot>& currentMode,
                     const std::vector<DisplayModeSnapshot>& modes);
    void renderModeMenu(const std::vector<DisplayModeSnapshot>& modes,
                        const std::optional<DisplayModeSnapshot>& currentMode);

    ViewContext& context_;
    DestructiveConfirmationCoordinator& confirmations_;
    DisplayID displayID_;
    std::optional<std::string> pendingResolutionLabel_;
    // The resolution of a switch the user confirmed, until the switch is drawn.
    std::optional<std::string> focusChipLabel_;
    // What the last switch confirmed here was made with, for the display it was made on: the
    // chosen resolution's label, or nothing for the mode menu; and the label of the resolution
    // shown before it, which Undo gives back.
    struct ConfirmedSwitch {
        DisplayID displayID;
        std::optional<std::string> chipLabel;
        std::optional<std::string> shownBeforeLabel;
    };
    std::optional<ConfirmedSwitch> confirmedSwitch_;
    // The chip of the resolution Undo gives back, and the mode shown when it was pressed: when the
    // undo has switched back and the chips are drawn again, that chip has the keyboard.
    struct AnsweredSwitch {
        std::string chipLabel;
        std::optional<std::string> modeID;
    };
    std::optional<AnsweredSwitch> answeredSwitch_;
    // What the watch on the display and its current mode last saw.
    DisplayID watchedDisplayID_;
    std::optional<std::string> watchedModeID_;

    QLabel* intro_ = nullptr;
    QLabel* currentValue_ = nullptr;
    QLabel* refreshRate_ = nullptr;
    QHBoxLayout* currentRow_ = nullptr;
    QLabel* scaledMode_ = nullptr;
    QWidget* chipArea_ = nullptr;
    QGridLayout* chipGrid_ = nullptr;
    std::vector<ChipButton*> chips_;
    QPushButton* overflow_ = nullptr;
    QMenu* overflowMenu_ = nullptr;
    QWidget* footer_ = nullptr;
    QLabel* note_ = nullptr;
    ChipButton* preview_ = nullptr;
    ChipButton* modeMenuButton_ = nullptr;
    QMenu* modeMenu_ = nullptr;
    QLabel* modeNote_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
