#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "Models/DisplayID.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

class QVBoxLayout;

namespace ulvo {

class ColorPathLabSection;
class ChipButton;
class StoreBinding;

// The display lab card of the page's display: the read-only lab report (UUID, scale, mode counts,
// recommended HiDPI and maximum modes, safety gates, private framework probes), the two mode
// changes behind a confirmation, and the colour-path lab between two dividers. Shows nothing while
// the store has no report for the display. Main thread only.
class DisplayLabCard final : public QWidget {
public:
    DisplayLabCard(DisplayColorSectionEnvironment environment, DisplayID displayID, QWidget* parent = nullptr);
    ~DisplayLabCard() override;

    void render();
    bool hasReport() const { return hasReport_; }

    ChipButton* recommendedModeButton() const { return recommended_; }
    ChipButton* maximumModeButton() const { return maximum_; }

private:
    DisplayColorSectionEnvironment environment_;
    DisplayID displayID_;
    QVBoxLayout* outer_ = nullptr;
    QWidget* card_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    ChipButton* recommended_ = nullptr;
    ChipButton* maximum_ = nullptr;
    ColorPathLabSection* colorPath_ = nullptr;
    QVBoxLayout* frameworks_ = nullptr;
    bool hasReport_ = false;
    DisplayColorStaticTexts texts_;
    std::array<QWidget*, 2> dividers_{};
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
