#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "Models/DisplayID.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

namespace ulvo {

class GeneratedColorProfileFilesSection;
class NativeSliderRow;
struct NativeSliderRowInputs;
class ChipButton;
class StoreBinding;

// The experimental colour engine card of one display: saturation, vibrance, hue rotation and
// grayscale sliders whose values are only saved, generate-and-apply and restore (each after a
// confirmation), reset, and the list of generated profile files. Refreshes that list each time
// it is shown. Main thread only.
class AdvancedColorEngineCard final : public QWidget {
public:
    AdvancedColorEngineCard(DisplayColorSectionEnvironment environment, DisplayID displayID, QWidget* parent = nullptr);
    ~AdvancedColorEngineCard() override;

    void setDisplayID(DisplayID displayID);
    void render();

    NativeSliderRow& sliderRow(int index) const { return *rows_[static_cast<std::size_t>(index)]; }
    ChipButton& generateButton() const { return *generate_; }
    ChipButton& restoreButton() const { return *restore_; }
    ChipButton& resetButton() const { return *reset_; }
    GeneratedColorProfileFilesSection& filesSection() const { return *files_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    NativeSliderRowInputs rowInputs(std::size_t index) const;
    void requestGenerate();
    void requestRestore();

    DisplayColorSectionEnvironment environment_;
    DisplayID displayID_;
    std::array<NativeSliderRow*, 4> rows_{};
    ChipButton* generate_ = nullptr;
    ChipButton* restore_ = nullptr;
    ChipButton* reset_ = nullptr;
    GeneratedColorProfileFilesSection* files_ = nullptr;
    DisplayColorStaticTexts texts_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
