#pragma once

#include <QWidget>
#include <memory>

#include "Models/DisplayID.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

class QVBoxLayout;

namespace ulvo {

class ChipButton;
class StoreBinding;

// The colour-path lab of the page's display: re-send and read back the transfer tables and record
// whether the stored colours are visible; try a low-saturation registry profile and restore the
// previous one (each after a confirmation); check whether the monitor answers DDC/CI. Shows the
// store's lab state only; the store runs every experiment. Main thread only.
class ColorPathLabSection final : public QWidget {
public:
    ColorPathLabSection(DisplayColorSectionEnvironment environment, DisplayID displayID, QWidget* parent = nullptr);
    ~ColorPathLabSection() override;

    void render();

    ChipButton* transferTableButton() const { return transferTable_; }
    ChipButton* colorProfileButton() const { return colorProfile_; }
    ChipButton* monitorCheckButton() const { return monitorCheck_; }

private:
    void requestColorProfileExperiment();

    DisplayColorSectionEnvironment environment_;
    DisplayID displayID_;
    QVBoxLayout* content_ = nullptr;
    ChipButton* transferTable_ = nullptr;
    ChipButton* colorProfile_ = nullptr;
    ChipButton* monitorCheck_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
