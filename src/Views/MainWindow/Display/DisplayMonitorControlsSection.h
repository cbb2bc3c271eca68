#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"

class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace ulvo {

class NativeSliderRow;
class DestructiveConfirmationCoordinator;
class DisclosureGroup;
class ViewContext;
class StoreBinding;
struct DisplayInputSourceBlock;

// The Display page's monitor controls: an explanation of DDC/CI, the brightness-sync calibration
// while sync is on, the platform's brightness, the monitor's brightness and contrast over DDC/CI,
// and the monitor's input source with the user's custom sources. Built-in inputs switch at once;
// a custom input switches only after the window's confirmation. Rows appear and disappear with
// the store's state. Main thread only; the coordinator outlives the section.
class DisplayMonitorControlsSection final : public QWidget {
public:
    DisplayMonitorControlsSection(ViewContext& context, DestructiveConfirmationCoordinator& confirmations,
                                  DisplayID displayID, std::function<void()> manageCustomInputSources,
                                  QWidget* parent = nullptr);
    ~DisplayMonitorControlsSection() override;

    void setDisplayID(DisplayID displayID);
    void render();

    NativeSliderRow* builtInBrightnessRow() const;
    NativeSliderRow* calibrationRow() const;
    // The visible monitor rows, brightness first.
    std::vector<NativeSliderRow*> ddcRows() const;
    QPushButton& inputMenuButton() const { return *inputMenu_; }
    QMenu& inputMenu() const { return *menu_; }
    QPushButton& manageButton() const { return *manage_; }
    QWidget& inputBlock() const { return *inputBlock_; }
    QLabel& inputWarning() const { return *inputWarning_; }
    QLabel& calibrationReason() const { return *calibrationReason_; }
    // The copy buttons of the custom source chips, in stored order.
    std::vector<QPushButton*> chipCopyButtons() const;

private:
    void renderInputMenu(const DisplayInputSourceBlock& block);
    void renderChips();
    // What the input menu and the chips were last built from: a render that would build the same
    // ones (every monitor write renders the section) keeps them.
    struct BuiltInputMenu;
    struct BuiltChips;
    std::unique_ptr<BuiltInputMenu> builtInputMenu_;
    std::unique_ptr<BuiltChips> builtChips_;

    ViewContext& context_;
    DestructiveConfirmationCoordinator& confirmations_;
    DisplayID displayID_;
    std::function<void()> manageCustomInputSources_;

    QLabel* intro_ = nullptr;
    QLabel* detailsText_ = nullptr;
    DisclosureGroup* details_ = nullptr;
    QWidget* syncBox_ = nullptr;
    QLabel* syncLabel_ = nullptr;
    QLabel* calibrationReason_ = nullptr;
    NativeSliderRow* calibration_ = nullptr;
    QLabel* calibrationNote_ = nullptr;
    QLabel* legend_ = nullptr;
    NativeSliderRow* builtInBrightness_ = nullptr;
    // The monitor's own controls: one row per slider the model lists, in its order, hidden while
    // the monitor does not offer the control.
    std::vector<std::pair<DDCVCPCode, NativeSliderRow*>> ddcRowWidgets_;
    QWidget* inputBlock_ = nullptr;
    QLabel* inputTitle_ = nullptr;
    QLabel* inputSubtitle_ = nullptr;
    QPushButton* inputMenu_ = nullptr;
    QMenu* menu_ = nullptr;
    QPushButton* manage_ = nullptr;
    QLabel* inputNote_ = nullptr;
    QLabel* inputWarning_ = nullptr;
    QWidget* chips_ = nullptr;
    QVBoxLayout* chipsLayout_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;

    // The row of `code`; none for a code the model lists no slider for.
    NativeSliderRow* ddcRowWidget(DDCVCPCode code) const;
};

} // namespace ulvo
