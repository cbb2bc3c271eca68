#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "Models/DisplayID.h"
#include "Models/Support/MainWindowTarget.h"

class QLabel;
class QPushButton;

namespace ulvo {

class MenuSliderRow;
struct MenuSliderRowInputs;
class ViewContext;
struct DisplaySnapshot;

// The quick tuning card of the selected display: software brightness, the monitor's own
// brightness (natively, over DDC/CI once confirmed, or a reason and a link to the live status),
// colour temperature and contrast, and a link to the fine tuning of the main window. The software
// rows preview while dragged (the neutral picture while software colour is off) and commit once;
// every value comes from the store when the card is drawn. When the display's saved colour is not
// on the screen (its effect is suspended, as after the display came back with auto-apply off), a
// notice under the rows says so and offers to turn it back on. On a display that takes no colour
// tables a line above the software rows says why software colour does not reach it, and those rows
// take no values. Main thread only.
class MenuPanelQuickTuneCard final : public QWidget {
    Q_OBJECT
public:
    enum class MonitorRow { native, ddc, unavailable };

    // `openMainWindowAt` opens the main window at a section (through the panel).
    MenuPanelQuickTuneCard(ViewContext& context, std::function<void(MainWindowTarget)> openMainWindowAt,
                           QWidget* parent = nullptr);
    ~MenuPanelQuickTuneCard() override;

    void render(const DisplaySnapshot& display);
    // Only the monitor's row and the line under it: what a brightness key, a monitor write or a
    // check changes. The software rows, the notice and the links keep what `render` drew.
    void renderMonitorRow(const DisplaySnapshot& display);

    MonitorRow monitorRow() const { return monitorRow_; }
    // Why software colour does not reach the display; hidden on a display that takes colour tables.
    QLabel& softwareColorUnavailableText() const { return *softwareColorUnavailable_; }
    MenuSliderRow& brightnessRow() const { return *brightness_; }
    MenuSliderRow& nativeMonitorRow() const { return *native_; }
    MenuSliderRow& ddcMonitorRow() const { return *ddc_; }
    // "모니터에 적용 중…" under the monitor row while the monitor is busy.
    QLabel& ddcBusyText() const { return *ddcBusy_; }
    MenuSliderRow& temperatureRow() const { return *temperature_; }
    MenuSliderRow& contrastRow() const { return *contrast_; }
    QString unavailableReasonText() const;
    QPushButton& liveStatusLink() const { return *liveStatus_; }
    QPushButton& fineTuningLink() const { return *fineTuning_; }
    // The notice that the saved colour is off on this display, and its button; hidden otherwise.
    QWidget& effectPausedNotice() const { return *paused_; }
    QLabel& effectPausedText() const { return *pausedText_; }
    QPushButton& resumeEffectButton() const { return *resume_; }

private:
    void preview(int field, double value) const;
    // What the rows are given at every render; the bindings read the store's current value.
    MenuSliderRowInputs softwareRowInputs(int field);
    MenuSliderRowInputs nativeRowInputs();

    ViewContext& context_;
    std::function<void(MainWindowTarget)> openMainWindowAt_;
    std::optional<DisplayID> displayID_;
    MonitorRow monitorRow_ = MonitorRow::unavailable;
    // The interface language the hidden monitor rows were last named in (a Language's value).
    int hiddenRowsLanguage_ = -1;
    QLabel* title_;
    QLabel* softwareColorUnavailable_;
    MenuSliderRow* brightness_;
    MenuSliderRow* native_;
    QWidget* ddcBox_;
    MenuSliderRow* ddc_;
    QLabel* ddcBusy_;
    QWidget* unavailable_;
    QLabel* reason_;
    QPushButton* liveStatus_;
    MenuSliderRow* temperature_;
    MenuSliderRow* contrast_;
    QWidget* paused_;
    QLabel* pausedText_;
    QPushButton* resume_;
    QPushButton* fineTuning_;
};

} // namespace ulvo
