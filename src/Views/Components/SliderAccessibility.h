#pragma once

#include <functional>
#include <optional>

#include "Models/Components/ValueRange.h"

class QString;
class QWidget;

namespace ulvo {

// The numbers behind a control's shown value, in the unit its row shows: a brightness slider whose
// 18th step reads "100 %" is 100 on a scale of 0 to 100, not 18 of 28. Screen readers on Linux read
// a slider's value from these numbers, not from its text.
struct SpokenValueScale {
    double minimum = 0;
    double maximum = 0;
    double step = 0;
};

// The number a shown value begins with ("−5 %" is -5, "1.00×" is 1, "6500K" is 6500), if any.
std::optional<double> spokenNumber(const QString& text);

// The scale of a control over [lower, upper] moving by `step`, read from the texts `format` gives
// for those values; nothing when one of them shows no number.
std::optional<SpokenValueScale> spokenValueScale(const std::function<QString(double)>& format, double lower,
                                                 double upper, double step);

// The scale of a monitor control's slider, whose rows show its share of the range in percent.
std::optional<SpokenValueScale> monitorSliderSpokenScale(const ValueRange& range);

// A custom-drawn slider that takes a value set by an assistive tool: `fraction` is where the value
// lies along its track (0 at its lower end, 1 at its upper end). The slider moves there and reports
// the value as one click on its track would, so its row writes it as it writes any other.
class AssistiveValueTarget {
public:
    virtual void setValueFromAssistiveTool(double fraction) = 0;

protected:
    ~AssistiveValueTarget() = default;
};

// A slider row's control speaks the value its row shows ("42%", "6500K", "1.00×") rather than its
// raw position. Set the text whenever the row's readout changes; a screen reader is told of the
// change. With a scale, the control's value interface reports the shown number on that scale (and a
// value set through it moves a platform slider to the nearest position); without one, a platform
// slider reports its positions. Works for the platform slider and for the custom-drawn tinted slider
// alike. Main thread.
void setSliderAccessibleValue(QWidget& slider, const QString& text,
                              std::optional<SpokenValueScale> scale = std::nullopt);

} // namespace ulvo
