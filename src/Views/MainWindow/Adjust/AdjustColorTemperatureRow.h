#pragma once

#include <QWidget>
#include <optional>

#include "Models/DisplayID.h"
#include "Models/MainWindow/Adjust/AdjustColorTemperatureDraft.h"

class QLabel;

namespace ulvo {

class AdjustDisplayColor;
class ChannelTintSlider;

// The colour temperature of the shown display in Kelvin: a title with the current value, a slider
// from 2700 K to 9300 K in steps of 100 K, and its scale. A drag changes only the label; the warmth
// is written once, when the drag ends. An arrow key writes one step at once. Main thread only;
// `color` outlives the row.
class AdjustColorTemperatureRow final : public QWidget {
public:
    AdjustColorTemperatureRow(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    ~AdjustColorTemperatureRow() override;

    // Re-reads the saved warmth of the display `color` shows, the language and the theme.
    void render();

    ChannelTintSlider& slider() const { return *slider_; }
    QLabel& valueLabel() const { return *value_; }
    const AdjustColorTemperatureDraft& draft() const { return draft_; }
    // The slider's value writes, as the slider reports them.
    void setKelvin(double kelvin);
    void editingChanged(bool isEditing);

private:
    void write(double kelvin) const;
    double savedWarmth() const;

    const AdjustDisplayColor& color_;
    AdjustColorTemperatureDraft draft_;
    QLabel* title_;
    QLabel* value_;
    ChannelTintSlider* slider_;
    QLabel* lowerLabel_;
    QLabel* upperLabel_;
    QWidget* ticks_;
};

} // namespace ulvo
