#pragma once

#include <QWidget>

class QLabel;

namespace ulvo {

class AdjustDisplayColor;
class NativeSliderRow;
class HoldToCompareButton;
class SoftwareColorCorrectionToggle;
struct DisplaySnapshot;

// The controls at the top of the colour fine-tuning section: the software-colour switch, the
// hold-to-compare button (only while the display has a recovery snapshot; enabled only when its
// effect is active and software colour is on) and the contrast row, which commits once per drag.
// On a display that takes no colour tables a line above the contrast row says why software colour
// does not reach it, and the row takes no values. Main thread only; `color` outlives the view.
class AdjustSecondaryControls final : public QWidget {
public:
    AdjustSecondaryControls(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    ~AdjustSecondaryControls() override;

    void render(const DisplaySnapshot& display);

    SoftwareColorCorrectionToggle& correctionToggle() const { return *toggle_; }
    // None while the display has no recovery snapshot.
    HoldToCompareButton* holdToCompare() const { return hold_; }
    NativeSliderRow& contrastRow() const { return *contrast_; }
    // Why software colour does not reach the display; hidden on a display that takes colour tables.
    QLabel& softwareColorUnavailableText() const { return *softwareColorUnavailable_; }

private:
    const AdjustDisplayColor& color_;
    SoftwareColorCorrectionToggle* toggle_;
    HoldToCompareButton* hold_ = nullptr;
    QLabel* softwareColorUnavailable_;
    NativeSliderRow* contrast_;
};

} // namespace ulvo
