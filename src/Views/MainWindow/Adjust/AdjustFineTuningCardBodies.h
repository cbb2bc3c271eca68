#pragma once

#include <QWidget>
#include <vector>

class QGridLayout;
class QLabel;

namespace ulvo {

class AdjustDisplayColor;
class AdjustLevelsQuickChip;
class NativeSliderRow;
class ChipButton;
class SegmentedPicker;
class RGBCurveCoordinateEditor;

// The contents of the four colour fine-tuning cards. Each shows the saved colour of the display
// that `color` points at and writes every change as one store update; none holds values of its
// own. The page wraps each in its titled card and calls `render` after every store change. Main
// thread only; `color` outlives them.

// Tone levels: the quick tone chips, the midtone row and "톤 초기화".
class AdjustLevelsToneCardBody final : public QWidget {
public:
    AdjustLevelsToneCardBody(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    void render();

    const std::vector<AdjustLevelsQuickChip*>& quickChips() const { return chips_; }
    int quickChipColumns() const { return columns_; }
    NativeSliderRow& midtoneRow() const { return *midtone_; }
    ChipButton& resetButton() const { return *reset_; }

private:
    const AdjustDisplayColor& color_;
    QGridLayout* chipGrid_;
    std::vector<AdjustLevelsQuickChip*> chips_;
    int columns_ = 0;
    NativeSliderRow* midtone_;
    ChipButton* reset_;
};

// Output RGB ratio: a note, the three gain rows and "RGB 비율 초기화".
class AdjustOutputRGBRatioCardBody final : public QWidget {
public:
    AdjustOutputRGBRatioCardBody(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    void render();

    NativeSliderRow& gainRow(int index) const { return *rows_.at(static_cast<std::size_t>(index)); }
    ChipButton& resetButton() const { return *reset_; }

private:
    const AdjustDisplayColor& color_;
    QLabel* note_;
    std::vector<NativeSliderRow*> rows_;
    ChipButton* reset_;
};

// Output filter: a note, the "끄기" / "색 반전" picker (a choice is written at once) and its state.
class AdjustOutputFilterCardBody final : public QWidget {
public:
    AdjustOutputFilterCardBody(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    void render();

    SegmentedPicker& picker() const { return *picker_; }
    QLabel& statusLabel() const { return *status_; }

private:
    const AdjustDisplayColor& color_;
    QLabel* note_;
    SegmentedPicker* picker_;
    QLabel* status_;
};

// RGB curve: a note, the curve editor, and the numeric channel-gamma rows with "RGB 곡선 초기화".
class AdjustRGBCurveCardBody final : public QWidget {
public:
    AdjustRGBCurveCardBody(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    void render();

    RGBCurveCoordinateEditor& editor() const { return *editor_; }
    NativeSliderRow& gammaRow(int index) const { return *rows_.at(static_cast<std::size_t>(index)); }
    ChipButton& resetButton() const { return *reset_; }

private:
    const AdjustDisplayColor& color_;
    QLabel* note_;
    RGBCurveCoordinateEditor* editor_;
    QLabel* numericTitle_;
    std::vector<NativeSliderRow*> rows_;
    ChipButton* reset_;
};

} // namespace ulvo
