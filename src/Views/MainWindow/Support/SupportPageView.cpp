/*
 * Assembles the support page from two columns, one for monitor status and symptoms and one for
 * recent changes and recovery, with a settings card below them. The constructor builds the widgets
 * once, then two bindings fill them: render() for what depends on the displays and the recovery
 * journal, renderNote() for the note under the health card. The connected list and the health card
 * redraw through bindings of their own. User actions leave the page through the form, the store's
 * facets or posted window requests.
 */
#include "Views/MainWindow/Support/SupportPageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/MainWindow/Support/SupportPageContent.h"
#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Components/RecoveryJournalSummaryView.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayDetailColumns.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Support/SupportConnectedDisplayList.h"
#include "Views/MainWindow/Support/SupportDiagnosticsSection.h"
#include "Views/MainWindow/Support/SupportRecoverySectionView.h"
#include "Views/MainWindow/Support/SupportRowButton.h"
#include "Views/MainWindow/Support/SupportSymbolView.h"
#include "Views/MainWindow/Support/SupportViewParts.h"

namespace ulvo {
namespace {

// Unpacks a header's texts into the form's call. The action arguments are optional because only
// the live health header has a button; the other headers pass just their text.
DisplaySectionHeader* makeSupportPageHeader(DisplayDetailForm& form, const SupportSectionHeaderText& text,
                                            QWidget* parent, std::optional<std::string> actionTitle = std::nullopt,
                                            std::optional<std::string> actionImage = std::nullopt,
                                            std::function<void()> action = {}) {
    return form.supportSectionHeader(text.target, text.title, text.description, actionTitle, actionImage, false,
                                     std::move(action), parent);
}

} // namespace

SupportPageView::SupportPageView(DisplayDetailForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("supportPage"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(30);
    // The columns must exist before the two build calls, which take their parent widgets from
    // columns_. Both builds must in turn finish before the first render(), which uses the cards,
    // the journal and the symptom layout they create.
    columns_ = new DisplayDetailColumns(form_, MainWindowTaskRoute::support, this);
    buildStatusColumn(*columns_->firstColumn());
    buildRecoveryColumn(*columns_->secondColumn());
    stack->addWidget(columns_);

    auto& context = form_.context();
    auto* settingsCard = new DisplayReferenceCard(context, "설정에서 관리", std::nullopt, false, this);
    settingsCard->contentLayout()->setSpacing(10);
    // Made without text; render() supplies it, so a change of language replaces it too. The same
    // holds for the button below.
    settingsText_ = makeSupportBodyLabel(context, QString(), context.secondaryLabelColor(), settingsCard);
    settingsCard->contentLayout()->addWidget(settingsText_);
    SupportChipButton::Options settingsOptions;
    settingsOptions.symbolName = "gearshape";
    settingsButton_ = new SupportChipButton(context, QString(), ChipProminence::neutral, settingsOptions, settingsCard);
    connect(settingsButton_, &QAbstractButton::clicked, this, [this] { form_.openSettings(); });
    // The alignment keeps the button at its own width instead of stretching it across the card.
    settingsCard->contentLayout()->addWidget(settingsButton_, 0, Qt::AlignLeft);
    stack->addWidget(settingsCard);

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    binding_->watch(context.state().displays);
    binding_->watch(context.state().recoveryJournal);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
    // A separate binding, so that a new monitor snapshot redraws only the note and does not
    // rebuild the symptom rows or refill the journal.
    noteBinding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { renderNote(); });
    noteBinding_->watch(context.state().ddcSnapshots);
    context.watchEnvironment(*noteBinding_);
    noteBinding_->renderNow();
}

SupportPageView::~SupportPageView() = default;

// Widgets are added in the order they appear on the page, top to bottom: the connected displays,
// the health card, the note and then the symptoms.
void SupportPageView::buildStatusColumn(QVBoxLayout& column) {
    auto& context = form_.context();
    QWidget* holder = &columns_->firstColumnWidget();
    // `context` is itself a reference, so capturing it by reference refers to the form's context
    // and not to a local that ends with this method.
    liveHealthHeader_ = makeSupportPageHeader(form_, supportLiveHealthHeader(), holder, "다시 검색", "arrow.clockwise",
                                              [&context] { context.facets().displays.rescanDisplaysAndMonitors(); });
    column.addWidget(liveHealthHeader_);

    connectedCard_ = new DisplayReferenceCard(context, "", std::nullopt, true, holder);
    connectedList_ = new SupportConnectedDisplayList(context, connectedCard_);
    connectedCard_->contentLayout()->addWidget(connectedList_);
    column.addWidget(connectedCard_);

    auto* diagnosticsCard = new DisplayReferenceCard(context, "", std::nullopt, false, holder);
    const DisplayID displayID = form_.displayID();
    // The health card knows neither the form nor the monitor operations: these callbacks are its
    // way to them. The display ID is copied into them, while the navigation callbacks go through
    // the page, which owns the card as a descendant widget.
    SupportActionEffects effects;
    effects.isDDCBusy = [&context, displayID] { return context.facets().monitors.isDDCBusy(displayID); };
    effects.probeDDC = [&context, displayID] { context.facets().monitors.probeDDC(displayID); };
    effects.navigateTo = [this](MainWindowTarget target) { form_.navigateTo(target); };
    effects.openSettings = [this] { form_.openSettings(); };
    diagnostics_ = new SupportDiagnosticsSection(context, displayID, std::move(effects), diagnosticsCard);
    diagnosticsCard->contentLayout()->addWidget(diagnostics_);
    column.addWidget(diagnosticsCard);

    note_ = makeSupportWrappingLabel(context, QString(), FontStyle::caption, std::nullopt,
                                     context.secondaryLabelColor(), holder);
    // Caps the line length, so the note wraps at 460 pixels even in a wider column.
    note_->setMaximumWidth(460);
    column.addWidget(note_);

    column.addWidget(makeSupportPageHeader(form_, supportTroubleshootingHeader(), holder));
    auto* symptomsCard = new DisplayReferenceCard(context, "", std::nullopt, true, holder);
    // The rows get a plain widget of their own, so that rebuildSymptoms() can replace them without
    // touching the rest of the card.
    auto* symptoms = new QWidget(symptomsCard);
    symptomLayout_ = new QVBoxLayout(symptoms);
    symptomLayout_->setContentsMargins(0, 0, 0, 0);
    symptomLayout_->setSpacing(8);
    symptomsCard->contentLayout()->addWidget(symptoms);
    column.addWidget(symptomsCard);
}

void SupportPageView::buildRecoveryColumn(QVBoxLayout& column) {
    auto& context = form_.context();
    QWidget* holder = &columns_->secondColumnWidget();
    column.addWidget(makeSupportPageHeader(form_, supportRecentChangesHeader(), holder));
    prompt_ = new RecentChangeRecoveryPromptView(context, false, {}, holder);
    column.addWidget(prompt_);
    auto* journalCard = new DisplayReferenceCard(context, "", std::nullopt, true, holder);
    // Created without entries; render() hands over the journal and the number of displays.
    journal_ = new RecoveryJournalSummaryView(context, false, 4, journalCard);
    journalCard->contentLayout()->addWidget(journal_);
    column.addWidget(journalCard);
    recoveryHeader_ = makeSupportPageHeader(form_, supportRecoveryHeader(), holder);
    column.addWidget(recoveryHeader_);
    recovery_ = new SupportRecoverySectionView(context, form_.confirmations(), form_.displayID(), holder);
    column.addWidget(recovery_);
}

// Replaces all symptom rows, since their texts depend on the interface language. It runs on every
// render(), including those caused by a display or journal change, so nothing should keep a
// pointer to a row beyond that.
void SupportPageView::rebuildSymptoms() {
    auto& context = form_.context();
    for (SupportRowButton* row : symptomRows_) {
        symptomLayout_->removeWidget(row);
        row->hide();
        // Deferred so that a row still handling an event is not destroyed under it. The pointers
        // are cleared right after the loop, before the new rows are added.
        row->deleteLater();
    }
    symptomRows_.clear();
    for (const auto& symptom : SupportSymptom::symptoms(context.language())) {
        // parentWidget() is the widget the layout was installed on, so each row starts out as a
        // child of the symptom card's inner widget.
        auto* row = new SupportRowButton(symptomLayout_->parentWidget());
        row->row().setSpacing(8);
        // The symptom texts are already in the interface language.
        row->addContent(
            makeSupportBodyLabel(context, QString::fromStdString(symptom.text), context.primaryLabelColor(), row), 1);
        row->row().addSpacing(8);
        auto* chevron = new SupportSymbolView(context, "chevron.right", 12, SupportSymbolView::Look::plain, row);
        chevron->setColor(context.secondaryLabelColor());
        row->addContent(chevron, 0, Qt::AlignVCenter);
        // The visible text sits in a child label, so the button needs a name of its own for
        // assistive tools.
        row->setAccessibleName(QString::fromStdString(symptom.text));
        // The symptom is copied into the handler, because the loop variable is only a reference
        // and the click comes long after the loop has ended.
        connect(row, &QAbstractButton::clicked, this, [symptom] {
            SupportSymptomEffects effects;
            effects.requestTarget = [](MainWindowTarget target) {
                // The target is stored before the request is posted, so whoever reacts to the post
                // already finds it pending.
                MainWindowNavigationRequests::setPendingTarget(target);
                MainWindowNavigationRequests::postTargetRequested(target);
            };
            effects.showGettingStarted = [] { SupportWindowRequests::postShowGettingStarted(); };
            runSupportSymptom(symptom, effects);
        });
        symptomLayout_->addWidget(row);
        symptomRows_.push_back(row);
    }
}

void SupportPageView::render() {
    auto& context = form_.context();
    const auto& state = context.state();
    // The list inside hides only itself, so the card has to be hidden here too, or its empty frame
    // would stay on the page. With one display it is hidden, with two it shows.
    connectedCard_->setVisible(state.displays.value().size() >= 2);
    journal_->setJournal(state.recoveryJournal.value(), static_cast<int>(state.displays.value().size()));
    settingsText_->setText(
        context.text("진단 리포트 미리보기·복사·저장, 내보내기와 가져오기, 단축키와 자동화, 글자 크기와 "
                     "외형, 시작 안내 초기화 및 전체 초기화는 설정에서 관리합니다."));
    settingsText_->setFont(context.defaultFont());
    setSupportTextColor(*settingsText_, context.secondaryLabelColor());
    settingsButton_->setText(context.text("설정 열기"));
    // The window's bar has an "Open Settings" of its own: this one says which settings it is for.
    settingsButton_->setAccessibleName(context.text("리포트, 파일, 단축키, 보기 및 초기화 설정 열기"));
    // The new text can change the size the button asks for, so the layout is told to query it
    // again.
    settingsButton_->updateGeometry();
    rebuildSymptoms();
}

void SupportPageView::renderNote() {
    auto& context = form_.context();
    const auto& snapshots = context.state().ddcSnapshots.value();
    std::optional<DDCSnapshot> snapshot;
    // A display without a snapshot is passed on as an empty optional, not skipped, so
    // supportMonitorSilenceNote() picks the wording for that case as well.
    if (const auto found = snapshots.find(form_.displayID()); found != snapshots.end()) {
        snapshot = found->second;
    }
    note_->setText(QString::fromStdString(supportMonitorSilenceNote(context.language(), snapshot)));
    // Set on every redraw, because this binding also watches the environment and a font or theme
    // change has to reach the note.
    note_->setFont(context.font(FontStyle::caption));
    setSupportTextColor(*note_, context.secondaryLabelColor());
}

} // namespace ulvo
