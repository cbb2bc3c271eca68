/*
 * Lets the user dump a display's VCP values, cancel the dump, and copy or save the report. The
 * constructor builds all widgets once; render() sets their texts, visibility and enabled states
 * from a model fed with the store's reports and busy states. A dump is started through the store,
 * and its report comes back through the watched values, not as a return value. render() keeps a
 * copy of that report in shownReport_, which copy and save read. Both end in reportResult(), the
 * save only after its dialog has been answered.
 */
#include "Views/MainWindow/Display/VCPDumpCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Display/VCPDumpCardModel.h"
#include "Models/MainWindow/Display/VCPDumpExport.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/Display/DisplayPageText.h"
#include "Views/MainWindow/Display/QtVCPDumpExportServices.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// The order is tied to vcpPrivacyIndex() and to the picker's handler: 0 hides the values, 1
// includes the hardware details. Change all three together.
QStringList vcpPrivacyLabels(const ViewContext& context) {
    return {context.text("기본: 값 숨김"), context.text("하드웨어 세부값 포함")};
}

int vcpPrivacyIndex(VCPDumpPrivacyMode mode) {
    return mode == VCPDumpPrivacyMode::hardwareDetails ? 1 : 0;
}

} // namespace

// The owned services are declared before the plain pointers in the class, so they exist when get()
// is called here. The save panel may take this card as its look owner because the QWidget base is
// already complete.
VCPDumpCard::VCPDumpCard(DisplayColorSectionEnvironment environment, DisplayID displayID, QWidget* parent)
    : QWidget(parent), environment_(environment), displayID_(displayID),
      ownPasteboard_(std::make_unique<QtVCPDumpPasteboard>()),
      ownSavePanel_(std::make_unique<QtVCPDumpSavePanel>(this)), pasteboard_(ownPasteboard_.get()),
      savePanel_(ownSavePanel_.get()) {
    ViewContext& context = environment_.context;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new PanelFrame(context, PanelKind::soft, 12, 16, this);
    outer->addWidget(card);
    QVBoxLayout* content = card->contentLayout();
    content->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    icon_ = new DisplayColorSymbol("doc.text.magnifyingglass", 22, context.primaryLabelColor(), card);
    header->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = texts_.add(new WrappingLabel(card), "VCP 덤프 내보내기", FontStyle::body, false, FontWeight::semibold);
    description_ = texts_.add(new WrappingLabel(card),
                              "선택한 외장 모니터에서 표준 VCP 항목을 읽어 문제 해결용 JSON을 만듭니다. 모니터 설정은 "
                              "바꾸지 않습니다.",
                              FontStyle::caption, true);
    note_ = texts_.add(new WrappingLabel(card), VCPDumpReport::capabilitiesNotCollected, FontStyle::caption2, true);
    texts->addWidget(title_);
    texts->addWidget(description_);
    texts->addWidget(note_);
    header->addLayout(texts, 1);
    header->addSpacing(8);
    content->addLayout(header);

    // The handler writes the choice to the page state, where startDump() reads it, so it counts
    // for the next dump and leaves the shown report as it is.
    privacy_ = new SegmentedPicker(
        context, context.text("개인정보"), vcpPrivacyLabels(context),
        vcpPrivacyIndex(environment_.pageState.vcpDumpPrivacyMode),
        [this](int index) {
            environment_.pageState.vcpDumpPrivacyMode =
                index == 1 ? VCPDumpPrivacyMode::hardwareDetails : VCPDumpPrivacyMode::privacyRedacted;
            environment_.didChangePageState();
            // The handler does not call render(), so it moves the picker to the chosen segment
            // itself.
            privacy_->setSelectedIndex(index);
        },
        card);
    content->addWidget(privacy_);

    auto* buttons = new DisplayColorFlowLayout(8);
    // These titles are only the first ones: render() sets them again each time, so that a change
    // of language reaches the buttons.
    dump_ = new ChipButton(context, context.text("덤프 만들기"), ChipProminence::neutral, card);
    cancel_ = new ChipButton(context, context.text("취소"), ChipProminence::neutral, card);
    copy_ = new ChipButton(context, context.text("복사"), ChipProminence::neutral, card);
    save_ = new ChipButton(context, context.text("파일로 저장"), ChipProminence::neutral, card);
    QObject::connect(dump_, &QAbstractButton::clicked, this, [this] { startDump(); });
    // displayID_ is read at the click, not when connecting, so after setDisplayID() the button
    // cancels the dump of the new display.
    QObject::connect(cancel_, &QAbstractButton::clicked, this,
                     [this] { environment_.context.facets().monitors.cancelDDCVCPDump(displayID_); });
    QObject::connect(copy_, &QAbstractButton::clicked, this, [this] { copyReport(); });
    QObject::connect(save_, &QAbstractButton::clicked, this, [this] { saveReport(); });
    for (ChipButton* button : {dump_, cancel_, copy_, save_}) buttons->addWidget(button);
    content->addLayout(buttons);

    // Registered without a text of its own. render() fills it after texts_.apply(), once there is
    // a report to sum up.
    summary_ = texts_.add(new WrappingLabel(card), "", FontStyle::caption, true);
    content->addWidget(summary_);

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    const auto& state = context.state();
    watchDisplayPageDDCActivity(*binding_, state);
    binding_->watch(state.ddcVCPDumpReports);
    binding_->watch(state.ddcWriteStatuses);
    // The projection has to keep a display's id and its built-in flag, the two things render()
    // reads from the list.
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

VCPDumpCard::~VCPDumpCard() = default;

// Renders at once instead of waiting for a store change: until then shownReport_ would still hold
// the former display's report, and copy or save would export that one.
void VCPDumpCard::setDisplayID(DisplayID displayID) {
    if (displayID == displayID_) return;
    displayID_ = displayID;
    binding_->renderNow();
}

// Only the pointers in use change; the card's own services stay alive beside them. Nothing is
// rendered, as no widget depends on them.
void VCPDumpCard::setExportServices(VCPDumpPasteboard& pasteboard, VCPDumpSavePanel& savePanel) {
    pasteboard_ = &pasteboard;
    savePanel_ = &savePanel;
}

void VCPDumpCard::render() {
    ViewContext& context = environment_.context;
    DisplayStoreMonitorOperations& store = context.facets().monitors;
    const auto& state = context.state();
    const auto& reports = state.ddcVCPDumpReports.value();
    const auto report = reports.find(displayID_);
    // A copy, not a pointer into the map, so the report stays valid and unchanged between renders
    // even if the store replaces or drops its entry.
    shownReport_ = report != reports.end() ? std::optional<VCPDumpReport>(report->second) : std::nullopt;
    const auto& displays = state.displays.value();
    const auto display = std::find_if(displays.begin(), displays.end(),
                                      [this](const DisplaySnapshot& candidate) { return candidate.id == displayID_; });
    VCPDumpCardInputs inputs;
    // A display that is no longer in the list counts as not built in, and end() is not
    // dereferenced.
    inputs.isBuiltin = display != displays.end() && display->isBuiltin;
    // Two separate questions: running means a VCP dump of this very display, busy is the store's
    // wider answer about DDC work on it.
    inputs.running = state.ddcVCPDumpBusyDisplayIDs.value().contains(displayID_);
    inputs.busy = store.isDDCBusy(displayID_);
    inputs.hasReport = shownReport_.has_value();
    const auto model = VCPDumpCardModel::make(inputs);

    texts_.apply(context);
    icon_->setColor(context.themeVariant() == ThemeVariant::warm ? context.color(ThemeToken::accentText)
                                                                 : context.color(ThemeToken::textPrimary));
    // The labels are set first and the index after them, so the selection is stated anew for the
    // options just given.
    privacy_->setOptions(vcpPrivacyLabels(context));
    privacy_->setSelectedIndex(vcpPrivacyIndex(environment_.pageState.vcpDumpPrivacyMode));
    privacy_->setEnabled(model.privacyPickerEnabled);
    dump_->setText(context.text(model.dumpButtonTitle));
    dump_->setEnabled(model.dumpEnabled);
    dump_->setToolTip(context.text("사용자가 누를 때만 실행하며 DDC 읽기만 수행합니다."));
    cancel_->setText(context.text("취소"));
    cancel_->setVisible(model.cancelShown);
    copy_->setText(context.text("복사"));
    copy_->setEnabled(model.copyEnabled);
    save_->setText(context.text("파일로 저장"));
    save_->setEnabled(model.saveEnabled);
    // Hidden without a report, so the empty label takes no room in the layout.
    summary_->setVisible(shownReport_.has_value());
    summary_->setText(shownReport_ ? QString::fromStdString(vcpDumpSummary(*shownReport_, context.language()))
                                   : QString());
}

void VCPDumpCard::startDump() {
    const DisplayStoreFacets& store = environment_.context.facets();
    // The store dumps its selected display; the page's display is the one to dump.
    if (vcpDumpNeedsSelectionFirst(store.stateSource.state().selectedDisplayID.value(), displayID_)) {
        store.displays.setSelectedDisplayID(displayID_);
    }
    // This call takes no display, so the selection above must come first. If the page shows
    // display 3 while 1 is selected, 3 is selected and then dumped; the selection stays on 3.
    store.monitors.startSelectedDDCVCPDump(environment_.pageState.vcpDumpPrivacyMode);
}

void VCPDumpCard::copyReport() {
    if (!shownReport_) return;
    // copyVCPDump() gives back the message for the user, which goes the same way as the result of
    // a save.
    reportResult(copyVCPDump(shownReport_->jsonData(), *pasteboard_, environment_.context.language()));
}

void VCPDumpCard::saveReport() {
    if (!shownReport_) return;
    QPointer<VCPDumpCard> card(this);
    // Taken now, because the callback may run after the card is gone, when environment_ can no
    // longer be read. The QPointer turns null in that case and selects the store branch.
    DisplayStoreDisplayOperations* store = &environment_.context.facets().displays;
    exportVCPDump(shownReport_->jsonData(), *savePanel_, environment_.context.fileWriter(),
                  environment_.context.language(), [card, store](const std::string& message) {
                      // The card may be gone once the dialog answers; the store still hears of it.
                      if (card) {
                          card->reportResult(message);
                      } else {
                          // Without the card there is no window() to ask for a status bar, so the
                          // message goes straight to the store.
                          store->assignStatusMessage(message);
                      }
                  });
}

void VCPDumpCard::reportResult(const std::string& message) {
    // Inside the main window the result shows in its status bar, also when a second save says
    // what the first said.
    if (auto* mainWindow = qobject_cast<MainWindowView*>(window())) {
        mainWindow->presentStatusMessage(message);
        return;
    }
    environment_.context.facets().displays.assignStatusMessage(message);
}

} // namespace ulvo
