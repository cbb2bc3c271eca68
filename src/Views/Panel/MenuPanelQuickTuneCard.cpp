/*
 * Builds the quick adjustment rows once, then refills them for whichever display is drawn. A
 * render pass stores the display's ID, reads its saved colour and monitor state, and hands the
 * rows new inputs made by the two input builders. Values travel back through closures in those
 * inputs; apart from the DDC commit, they look up the stored ID when called, so before the first
 * render they read a fallback and write nothing. The monitor part is a narrower pass that the full
 * render includes and that can also run alone. It leaves one of the native, DDC and unavailable
 * rows visible.
 */
#include "Views/Panel/MenuPanelQuickTuneCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "Models/ColorOutput/SoftwareColorUnavailableText.h"
#include "Models/Components/AdjustmentNudge.h"
#include "Models/Panel/MenuPanelQuickTune.h"
#include "Models/EffectRecoveryState.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/MonitorRowAvailability.h"
#include "Views/Components/MenuSliderRow.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// Text, font and colour are left to styleQuickTuneLink, because they depend on language and theme
// and are set again at render. The parent widget owns the button.
QPushButton* makeQuickTuneLink(QWidget* parent) {
    auto* link = new QPushButton(parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return link;
}

// Expects text that is already translated, and may be called repeatedly on the same link.
void styleQuickTuneLink(ViewContext& context, QPushButton& link, const QString& text, FontStyle style) {
    link.setText(text);
    link.setFont(context.font(style, FontWeight::semibold));
    // Its padding keeps the text clear of the focus ring drawn over its edges.
    const QString sheet =
        QStringLiteral("QPushButton { color: %1; border: none; outline: none; padding: %2px; text-align: left; "
                       "background: transparent; }")
            .arg(context.color(ThemeToken::accentText).name(QColor::HexArgb))
            .arg(focusRingClearance);
    // A style sheet set again, even the same one, restyles and lays out the button anew: the card
    // renders at every brightness press.
    if (link.styleSheet() != sheet) link.setStyleSheet(sheet);
}

// Starts from the label's own palette so that only the text colour changes and its other roles
// stay as they were.
void setQuickTuneLabelColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// Gives null both when no display has been drawn yet and when the drawn one is no longer listed.
// The pointer leads into the state's list, so use it at once and do not keep it across a change of
// that list.
const DisplaySnapshot* connectedQuickTuneDisplay(const DisplayStoreState& state, std::optional<DisplayID> displayID) {
    if (!displayID) return nullptr;
    for (const auto& display : state.displays.value()) {
        if (display.id == *displayID) return &display;
    }
    return nullptr;
}

// The fixed part of each software row: title, range, step, symbol and how a value reads.
struct QuickTuneSoftwareRowSpec {
    // Korean source text, not yet translated. Like the icon name, it points at a string literal,
    // so the spec can be copied freely.
    const char* title;
    double lower;
    double upper;
    double step;
    const char* icon;
    // A plain function pointer cannot hold captures, so each formatter has to work from the slider
    // value alone.
    std::string (*format)(double);
};

// The three small wrappers from here on give the shared text helpers the exact signature that the
// format pointer needs.
std::string quickTunePercent(double value) {
    return AdjustmentNudge::percentText(value);
}

// Takes kelvin, the unit the slider moves in, and not the warmth that the adjustment stores.
std::string quickTuneKelvin(double kelvin) {
    return MenuPanelQuickTune::kelvinText(kelvin);
}

// The contrast slider works on the stored contrast itself, so no unit is converted on the way to
// the text.
std::string quickTuneContrast(double contrast) {
    return MenuPanelQuickTune::contrastText(contrast);
}

// Contrast leaves the switch and is answered by the last return, so a value cast from an int that
// matches no case also gets a complete spec.
QuickTuneSoftwareRowSpec quickTuneSoftwareRowSpec(MenuPanelSoftwareField field) {
    namespace Tune = MenuPanelQuickTune;
    switch (field) {
    case MenuPanelSoftwareField::softwareBrightness:
        return {"밝기",          Tune::softwareBrightnessMinimum, Tune::softwareBrightnessMaximum, 0.05, "sun.max",
                quickTunePercent};
    case MenuPanelSoftwareField::colorTemperature:
        // This row's range and step are in kelvin, so one step moves 100 K, while the other two
        // rows move by 0.05 of their stored value.
        return {"색온도", Tune::kelvinMinimum, Tune::kelvinMaximum, 100, "thermometer.medium", quickTuneKelvin};
    case MenuPanelSoftwareField::contrast: break;
    }
    return {"대비", Tune::contrastMinimum, Tune::contrastMaximum, 0.05, "circle.lefthalf.filled", quickTuneContrast};
}

// Returns the value in the slider's unit, which must match the range in the row's spec. Only
// colour temperature needs converting, from stored warmth to kelvin; MenuPanelQuickTune::setField
// receives the slider's value on the way back.
double quickTuneFieldValue(const ColorAdjustment& adjustment, MenuPanelSoftwareField field) {
    switch (field) {
    case MenuPanelSoftwareField::softwareBrightness: return adjustment.softwareBrightness;
    case MenuPanelSoftwareField::colorTemperature: return MenuPanelQuickTune::kelvinForWarmth(adjustment.warmth);
    case MenuPanelSoftwareField::contrast: break;
    }
    return adjustment.contrast;
}

// Text for the saved value, as opposed to the spec's formatter, which words a slider value. The
// two differ for colour temperature: this one starts from the stored warmth and uses
// colorTemperatureText, while the formatter puts the slider's kelvin through kelvinText.
std::string quickTuneValueText(const ColorAdjustment& adjustment, MenuPanelSoftwareField field) {
    switch (field) {
    case MenuPanelSoftwareField::softwareBrightness: return AdjustmentNudge::percentText(adjustment.softwareBrightness);
    case MenuPanelSoftwareField::colorTemperature: return MenuPanelQuickTune::colorTemperatureText(adjustment.warmth);
    case MenuPanelSoftwareField::contrast: break;
    }
    return MenuPanelQuickTune::contrastText(adjustment.contrast);
}

} // namespace

// The argument is a MenuPanelSoftwareField cast to int and is cast straight back, so pass nothing
// else. The saved value's text is not filled in here; render adds it from the adjustment it has
// read.
MenuSliderRowInputs MenuPanelQuickTuneCard::softwareRowInputs(int fieldValue) {
    const auto field = static_cast<MenuPanelSoftwareField>(fieldValue);
    const auto spec = quickTuneSoftwareRowSpec(field);
    MenuSliderRowInputs inputs;
    inputs.title = spec.title;
    inputs.range = {spec.lower, spec.upper};
    inputs.step = spec.step;
    inputs.icon = spec.icon;
    inputs.valueFormatter = spec.format;
    // The bindings read the store's value of the display drawn last and write through the store,
    // which refuses a display that has gone.
    inputs.value.get = [this, field] {
        // Without a drawn display there is nothing to look up, so 0.0 stands in. The constructor
        // builds the rows in that state.
        return displayID_ ? quickTuneFieldValue(context_.facets().color.colorAdjustment(*displayID_), field) : 0.0;
    };
    inputs.value.set = [this, field](double value) {
        if (!displayID_) return;
        // Hands the store an edit instead of a finished adjustment: only this field is set, on the
        // adjustment the store passes in, so a value changed elsewhere since the last render is
        // not overwritten with an old copy.
        context_.facets().color.updateColorAdjustment(*displayID_, [field, value](ColorAdjustment& adjustment) {
            MenuPanelQuickTune::setField(adjustment, field, value);
        });
    };
    // The store saves or refuses within the commit: a refused value is not left on the slider.
    inputs.value.answersWithinSet = true;
    // Previewing takes a separate path from the setter above, so intermediate values reach the
    // screen without going through updateColorAdjustment.
    inputs.onPreview = [this, field](double value) { preview(static_cast<int>(field), value); };
    return inputs;
}

// Counterpart of softwareRowInputs for the brightness the system can set itself. The value text
// and the last write failure are added by renderMonitorRow, since both belong to one particular
// drawing.
MenuSliderRowInputs MenuPanelQuickTuneCard::nativeRowInputs() {
    MenuSliderRowInputs native;
    native.title = "모니터 밝기";
    native.range = {MenuPanelQuickTune::monitorBrightnessMinimum, MenuPanelQuickTune::monitorBrightnessMaximum};
    // Finer than the 0.05 of the software brightness row: moving by 0.05 takes five steps here and
    // one there.
    native.step = 0.01;
    native.icon = "sun.max";
    native.valueFormatter = quickTunePercent;
    native.showsHardwareWriteTag = true;
    native.value.get = [this] {
        // Looks the display up anew at each read, so the level is the state's current one and not
        // the snapshot last drawn. A display that has gone, or one without a hardware level, reads
        // as 0.
        const auto* display = connectedQuickTuneDisplay(context_.state(), displayID_);
        const double level = display && display->hardwareBrightness ? *display->hardwareBrightness : 0;
        // A level the platform could not express sits at the bottom of the slider; its text says "—".
        return std::isfinite(level) ? level : MenuPanelQuickTune::monitorBrightnessMinimum;
    };
    native.value.set = [this](double value) {
        if (displayID_) context_.facets().brightness.setHardwareBrightness(value, *displayID_);
    };
    return native;
}

// Adds the rows in their order on screen; what is hidden later gives up its place without the
// others being rebuilt. Widgets are owned through their Qt parents, so the member pointers need no
// deletion. No display is known yet, so the first inputs carry ranges and closures but no saved
// value.
MenuPanelQuickTuneCard::MenuPanelQuickTuneCard(ViewContext& context,
                                               std::function<void(MainWindowTarget)> openMainWindowAt, QWidget* parent)
    : QWidget(parent), context_(context), openMainWindowAt_(std::move(openMainWindowAt)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(10);
    title_ = new QLabel(this);
    layout->addWidget(title_);
    softwareColorUnavailable_ = new WrappingLabel(this);
    softwareColorUnavailable_->setWordWrap(true);
    // Stays hidden until a render finds a reason for the display, so an empty line does not take
    // up space.
    softwareColorUnavailable_->hide();
    layout->addWidget(softwareColorUnavailable_);

    brightness_ = new MenuSliderRow(
        context_, softwareRowInputs(static_cast<int>(MenuPanelSoftwareField::softwareBrightness)), this);
    layout->addWidget(brightness_);
    native_ = new MenuSliderRow(context_, nativeRowInputs(), this);
    layout->addWidget(native_);

    ddcBox_ = new QWidget(this);
    auto* ddcLayout = new QVBoxLayout(ddcBox_);
    ddcLayout->setContentsMargins(0, 0, 0, 0);
    ddcLayout->setSpacing(4);
    // These first inputs have no commit handler and no raw maximum; renderMonitorRow supplies both
    // once it has a DDC brightness value to show.
    MenuDDCSliderRowInputs ddc;
    ddc.title = "모니터 밝기";
    ddc.control.range = {MenuPanelQuickTune::monitorBrightnessMinimum, MenuPanelQuickTune::monitorBrightnessMaximum};
    ddc_ = new MenuSliderRow(context_, std::move(ddc), ddcBox_);
    ddcLayout->addWidget(ddc_);
    ddcBusy_ = new QLabel(ddcBox_);
    ddcBusy_->setWordWrap(true);
    ddcLayout->addWidget(ddcBusy_);
    layout->addWidget(ddcBox_);

    unavailable_ = new QWidget(this);
    auto* unavailableLayout = new QHBoxLayout(unavailable_);
    unavailableLayout->setContentsMargins(0, 0, 0, 0);
    unavailableLayout->setSpacing(6);
    reason_ = new WrappingLabel(unavailable_);
    reason_->setWordWrap(true);
    // The reason takes the spare width and wraps within it, while the link beside it keeps its own
    // size.
    unavailableLayout->addWidget(reason_, 1);
    liveStatus_ = makeQuickTuneLink(unavailable_);
    connect(liveStatus_, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws, so it is tested
        // first.
        if (openMainWindowAt_) openMainWindowAt_(MainWindowTarget::supportLiveHealth);
    });
    unavailableLayout->addWidget(liveStatus_, 0, Qt::AlignVCenter);
    layout->addWidget(unavailable_);

    temperature_ = new MenuSliderRow(
        context_, softwareRowInputs(static_cast<int>(MenuPanelSoftwareField::colorTemperature)), this);
    layout->addWidget(temperature_);
    contrast_ =
        new MenuSliderRow(context_, softwareRowInputs(static_cast<int>(MenuPanelSoftwareField::contrast)), this);
    layout->addWidget(contrast_);

    // Under the rows, so that it can go (a slider's change ends the suspension) without moving the
    // row the user is on.
    paused_ = new QWidget(this);
    auto* pausedLayout = new QVBoxLayout(paused_);
    pausedLayout->setContentsMargins(0, 0, 0, 0);
    pausedLayout->setSpacing(4);
    pausedText_ = new WrappingLabel(paused_);
    pausedText_->setWordWrap(true);
    pausedLayout->addWidget(pausedText_);
    resume_ = makeQuickTuneLink(paused_);
    connect(resume_, &QPushButton::clicked, this, [this] {
        // The ID is read at the click, so the button acts on the display drawn last and not on the
        // one shown when the button was made.
        if (displayID_) context_.facets().recovery.resumeEffect(*displayID_);
    });
    pausedLayout->addWidget(resume_, 0, Qt::AlignLeft);
    layout->addWidget(paused_);

    fineTuning_ = makeQuickTuneLink(this);
    connect(fineTuning_, &QPushButton::clicked, this, [this] {
        if (openMainWindowAt_) openMainWindowAt_(MainWindowTarget::adjustColorFineTuning);
    });
    layout->addWidget(fineTuning_, 0, Qt::AlignLeft);
}

MenuPanelQuickTuneCard::~MenuPanelQuickTuneCard() = default;

// Shows a value without saving it: one field is replaced in a copy of the saved adjustment and the
// result is applied as temporary. The setter in softwareRowInputs is what stores a value.
void MenuPanelQuickTuneCard::preview(int field, double value) const {
    // A display that has gone is not previewed.
    if (!connectedQuickTuneDisplay(context_.state(), displayID_)) return;
    DisplayStoreColorOperations& store = context_.facets().color;
    // The correction switch is passed along because the temporary picture depends on it as well as
    // on the dragged value.
    const auto adjustment = MenuPanelQuickTune::previewAdjustment(
        store.colorAdjustment(*displayID_), context_.state().softwareColorCorrectionEnabled.value(),
        static_cast<MenuPanelSoftwareField>(field), value);
    (void)store.applyTemporaryColorAdjustment(adjustment, *displayID_);
}

// Redraws the whole card for one display. It may be called for a different display each time, so
// whatever the previous one showed has to be set again or hidden here.
void MenuPanelQuickTuneCard::render(const DisplaySnapshot& display) {
    const DisplayStoreFacets& store = context_.facets();
    const auto& state = context_.state();
    // Set before a row gets its inputs, because the closures in them look up this ID and would
    // otherwise still read and write the previous display.
    displayID_ = display.id;

    title_->setText(context_.text("빠른 조정"));
    title_->setFont(context_.font(FontStyle::sectionLabel, FontWeight::bold));
    setQuickTuneLabelColor(*title_, context_.secondaryLabelColor());

    // Read once, so the three value texts below describe the same saved state.
    const ColorAdjustment adjustment = store.color.colorAdjustment(display.id);
    const std::pair<MenuSliderRow*, MenuPanelSoftwareField> softwareRows[] = {
        {brightness_, MenuPanelSoftwareField::softwareBrightness},
        {temperature_, MenuPanelSoftwareField::colorTemperature},
        {contrast_, MenuPanelSoftwareField::contrast},
    };
    // A display without colour tables shows none of these values: the rows say why and take none.
    const auto& withoutTables = state.softwareColorUnavailableReasons.value();
    // Being listed in the map is itself the sign that colour tables are missing; the entry's value
    // is the reason to show.
    const auto noTables = withoutTables.find(display.id);
    const bool softwareColorReaches = noTables == withoutTables.end();
    softwareColorUnavailable_->setVisible(!softwareColorReaches);
    if (!softwareColorReaches) {
        softwareColorUnavailable_->setText(
            QString::fromStdString(SoftwareColorUnavailableText::line(context_.language(), noTables->second)));
        softwareColorUnavailable_->setFont(context_.font(FontStyle::caption2, FontWeight::regular));
        setQuickTuneLabelColor(*softwareColorUnavailable_, context_.secondaryLabelColor());
    }
    // Disabled rows get full inputs too, so their titles and values still follow the display and
    // the language.
    for (const auto& [row, field] : softwareRows) {
        auto inputs = softwareRowInputs(static_cast<int>(field));
        inputs.valueText = quickTuneValueText(adjustment, field);
        row->setInputs(std::move(inputs));
        row->setEnabled(softwareColorReaches);
        // Repeats the reason for screen readers on each blocked row, and therefore has to come
        // after the label's text is set above. The empty string clears a description left by an
        // earlier display.
        row->setAccessibleDescription(softwareColorReaches ? QString() : softwareColorUnavailable_->text());
    }

    renderMonitorRow(display);

    const auto recovery = store.recovery.recoverySnapshot(display.id);
    // The notice needs all three: correction switched on, a recovery snapshot for this display,
    // and that snapshot suspended. A suspended display with correction switched off therefore
    // shows no notice.
    const bool paused =
        state.softwareColorCorrectionEnabled.value() && recovery && recovery->mode == EffectRecoveryMode::suspended;
    paused_->setVisible(paused);
    if (paused) {
        pausedText_->setText(context_.text("저장값은 유지하고 이 디스플레이의 앱 색상 효과만 잠시 꺼둔 상태입니다."));
        pausedText_->setFont(context_.font(FontStyle::caption2, FontWeight::regular));
        setQuickTuneLabelColor(*pausedText_, context_.secondaryLabelColor());
        styleQuickTuneLink(context_, *resume_, context_.text("저장된 효과 다시 켜기"), FontStyle::caption);
    }

    styleQuickTuneLink(context_, *fineTuning_, context_.text("더 많은 조정…") + QStringLiteral(" ›"),
                       FontStyle::caption);
    // The arrow is drawn, not said.
    fineTuning_->setAccessibleName(context_.text("더 많은 조정…"));
    fineTuning_->setAccessibleDescription(context_.text("조정의 색상 미세 조정 섹션을 엽니다."));
}

// Chooses and fills the monitor's row without touching the software rows. It stores the display's
// ID itself because it can be called without render.
void MenuPanelQuickTuneCard::renderMonitorRow(const DisplaySnapshot& display) {
    const DisplayStoreFacets& store = context_.facets();
    const auto& state = context_.state();
    displayID_ = display.id;

    // Stays empty if the display has no DDC snapshot, and also if its snapshot holds no brightness
    // value.
    std::optional<DDCControlValue> ddcBrightness;
    if (const auto snapshot = state.ddcSnapshots.value().find(display.id);
        snapshot != state.ddcSnapshots.value().end()) {
        if (const auto value = snapshot->second.values.find(DDCVCPCode::brightness);
            value != snapshot->second.values.end()) {
            ddcBrightness = value->second;
        }
    }
    // The badge takes account of a probe still running, and serves twice: in choosing the row and
    // in wording the reason.
    const auto badge =
        store.monitors.resolveDDCCapabilityBadge(display.id, store.monitors.isDDCProbeActivityBusy(display.id)).kind;
    // The branches below read the hardware level or the DDC value without testing it, so native
    // must be chosen only when the display has a level, and ddc only when a brightness value was
    // found.
    const auto mode = MenuPanelQuickTune::monitorControlMode(display.hardwareBrightness, ddcBrightness, badge);
    monitorRow_ = mode == MenuPanelMonitorControlMode::native ? MonitorRow::native
                  : mode == MenuPanelMonitorControlMode::ddc  ? MonitorRow::ddc
                                                              : MonitorRow::unavailable;
    native_->setVisible(monitorRow_ == MonitorRow::native);
    ddcBox_->setVisible(monitorRow_ == MonitorRow::ddc);
    unavailable_->setVisible(monitorRow_ == MonitorRow::unavailable);

    if (monitorRow_ == MonitorRow::native) {
        auto inputs = nativeRowInputs();
        inputs.valueText = MenuPanelQuickTune::percentText(*display.hardwareBrightness);
        const auto& failures = state.hardwareBrightnessWriteFailures.value();
        const auto failure = failures.find(display.id);
        // An empty optional is passed on when no failure is recorded, so a message from an earlier
        // write does not linger.
        inputs.hardwareWriteFailure =
            failure == failures.end() ? std::nullopt : std::optional<HardwareBrightnessWriteFailure>(failure->second);
        native_->setInputs(std::move(inputs));
    } else if (monitorRow_ == MonitorRow::ddc) {
        const auto& statuses = state.ddcWriteStatuses.value();
        // The key joins display and control, so a failed write of some other monitor control is
        // not reported under brightness.
        const auto status = statuses.find(DDCWriteKey{display.id, DDCVCPCode::brightness});
        // Copied into the commit closure below: a DDC commit goes to the display these inputs were
        // made for, even if another has been drawn since. The software and native rows use the
        // current displayID_ instead.
        const DisplayID id = display.id;
        MenuDDCSliderRowInputs inputs;
        inputs.title = "모니터 밝기";
        inputs.valueText = ddcBrightness->percentLabel();
        // The slider works in the card's own range, while the monitor counts up to its own
        // maximum, so the raw maximum is handed over along with the converted value.
        inputs.control.value = MenuPanelQuickTune::ddcSliderValue(*ddcBrightness);
        inputs.control.range = {MenuPanelQuickTune::monitorBrightnessMinimum,
                                MenuPanelQuickTune::monitorBrightnessMaximum};
        inputs.control.maximumRawValue = ddcBrightness->maximum;
        inputs.control.writeStatus =
            status == statuses.end() ? std::nullopt : std::optional<DDCWriteStatus>(status->second);
        inputs.control.onCommit = [this, id](double value) {
            return context_.facets().monitors.setDDCControl(DDCVCPCode::brightness, value, id);
        };
        ddc_->setInputs(std::move(inputs));
        // A pending write leaves the row working (the next value joins the one waiting) and the
        // keyboard focus where it is; other monitor traffic holds it.
        ddc_->setEnabled(monitorRowsTakeValues(state, id));
        // Under it: the monitor at work, else why the last write of its brightness failed (in the
        // language shown now), so that a value the monitor did not take is never shown without a
        // word.
        const bool busy = store.monitors.isDDCBusy(id);
        // A failure counts only if it brings a message, since the label would otherwise appear
        // empty. If the monitor is busy as well, the busy text wins, and the failure can show once
        // the work is over.
        const bool failed = status != statuses.end() && status->second.phase == DDCWriteStatusPhase::failed &&
                            status->second.message && !status->second.message->empty();
        ddcBusy_->setVisible(busy || failed);
        ddcBusy_->setText(busy     ? context_.text("모니터에 적용 중…")
                          : failed ? context_.text(*status->second.message)
                                   : QString());
        ddcBusy_->setFont(context_.font(FontStyle::caption2));
        setQuickTuneLabelColor(*ddcBusy_, context_.secondaryLabelColor());
    }
    // The row of the monitor that cannot be adjusted says why in few words: kept current even while
    // another row stands in its place, as the rows below are.
    const bool probedThisRun = state.ddcSnapshots.value().contains(display.id);
    reason_->setText(context_.text(MenuPanelQuickTune::unavailableReasonKorean(badge, probedThisRun)));
    reason_->setFont(context_.font(FontStyle::caption2, FontWeight::regular));
    setQuickTuneLabelColor(*reason_, context_.secondaryLabelColor());
    styleQuickTuneLink(context_, *liveStatus_, context_.text("실시간 상태"), FontStyle::caption2);
    unavailable_->setToolTip(context_.text("전체 모니터 기능 상태와 다음 확인 단계를 엽니다."));
    // A row hidden now keeps the names it was last shown with: a screen reader lists hidden rows
    // too, so they follow a change of language as well.
    const int language = static_cast<int>(context_.language());
    // Starts at -1 and afterwards holds the language last used, so the hidden rows are redrawn on
    // a change and not at each brightness press. The visible row is skipped because it has just
    // been given inputs. With the native row showing, only the DDC row is redrawn; with neither
    // showing, both are.
    if (hiddenRowsLanguage_ != language) {
        hiddenRowsLanguage_ = language;
        if (monitorRow_ != MonitorRow::native) native_->render();
        if (monitorRow_ != MonitorRow::ddc) ddc_->render();
    }
}

// Gives the text of the last monitor pass, even while the row holding it is hidden.
QString MenuPanelQuickTuneCard::unavailableReasonText() const {
    return reason_->text();
}

} // namespace ulvo
