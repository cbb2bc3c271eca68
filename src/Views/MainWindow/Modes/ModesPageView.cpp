/*
 * Builds the Modes page once, in the constructor, and keeps it current through a store binding.
 * The constructor lays out two columns of cards and a disclosure below them but leaves the three
 * header slots empty; render() fills the slots and sets the texts, colours and notice visibility
 * that depend on language, theme or store. The header buttons and the disclosure write to the
 * form's state and then call formStateDidChange(), while the notice button writes to the settings.
 * The binding comes last in the constructor because its callback uses the widgets made before it.
 */
#include "Views/MainWindow/Modes/ModesPageView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Modes/ModesSectionTexts.h"
#include "Models/Navigation/MainWindowNavigation.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayDetailColumns.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Modes/ColorPresetsSectionView.h"
#include "Views/MainWindow/Modes/DisplayGroupsSectionView.h"
#include "Views/MainWindow/Modes/ModesViewStyling.h"
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"
#include "Views/MainWindow/Modes/SetupPresetsSectionView.h"
#include "Views/MainWindow/Modes/WorkModesSectionView.h"

namespace ulvo {

namespace {

// A slot whose one child (a section header) is replaced when the language changes.
QWidget* modesHeaderSlot(QWidget* parent) {
    auto* slot = new QWidget(parent);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

// Empties the slot first, so it holds one header at a time. The old header leaves the tree at once
// but is deleted later, so a rebuild may even start from a click inside it. `header` must not be
// in the layout yet, or the clearing would take it as well.
void fillModesHeaderSlot(QWidget* slot, QWidget* header) {
    clearModesLayout(slot->layout());
    slot->layout()->addWidget(header);
}

} // namespace

ModesPageView::ModesPageView(DisplayDetailForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("modesPage"));
    auto& context = form_.context();
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(30);
    // No page title: the top bar's current tab names the page, and the columns start at once.

    columns_ = new DisplayDetailColumns(form_, MainWindowTaskRoute::modes, this);
    // The preset column: header, the notice while adjusted colours are off, the presets.
    presetsHeaderSlot_ = modesHeaderSlot(columns_);
    // The empty slot fixes the header's place above the notice and the card, so a later rebuild
    // cannot change the order of the column.
    columns_->firstColumn()->addWidget(presetsHeaderSlot_);
    notice_ = new PanelFrame(context, PanelKind::soft, 10, 16, columns_);
    notice_->setObjectName(QStringLiteral("color-effect-off-notice"));
    {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new StatusMarkerView(context, StatusMarker::needsAttention, context.color(ThemeToken::warning),
                                            10, notice_),
                       0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        noticeTitle_ = makeModesWrappedLabel(notice_);
        noticeMessage_ = makeModesWrappedLabel(notice_);
        texts->addWidget(noticeTitle_);
        texts->addWidget(noticeMessage_);
        row->addLayout(texts, 1);
        row->addSpacing(8);
        auto* turnOn = new ChipButton(context, context.text("켜기"), ChipProminence::neutral, notice_);
        // The click changes only the setting. The notice goes away when the watched value changes
        // and render() runs, so it also follows a change made elsewhere.
        QObject::connect(turnOn, &QAbstractButton::clicked, notice_,
                         [this] { form_.context().facets().settings.setSoftwareColorCorrectionEnabled(true); });
        noticeButton_ = turnOn;
        row->addWidget(turnOn, 0, Qt::AlignVCenter);
        // The member is a plain QWidget pointer; the cast holds because the object was created as
        // a PanelFrame above.
        static_cast<PanelFrame*>(notice_)->contentLayout()->addLayout(row);
    }
    columns_->firstColumn()->addWidget(notice_);
    auto* presetsCard = new DisplayReferenceCard(context, "", std::nullopt, true, columns_);
    presets_ = new ColorPresetsSectionView(form_, presetsCard);
    presetsCard->contentLayout()->addWidget(presets_);
    columns_->firstColumn()->addWidget(presetsCard);
    // The stretch takes the spare height, so the cards stay at the top when the other column is
    // taller.
    columns_->firstColumn()->addStretch(1);

    // The scope column: work modes, then display groups.
    workModesHeaderSlot_ = modesHeaderSlot(columns_);
    columns_->secondColumn()->addWidget(workModesHeaderSlot_);
    auto* workModesCard = new DisplayReferenceCard(context, "", std::nullopt, true, columns_);
    workModes_ = new WorkModesSectionView(form_, workModesCard);
    workModesCard->contentLayout()->addWidget(workModes_);
    columns_->secondColumn()->addWidget(workModesCard);
    auto* divider = new QWidget(columns_);
    divider->setFixedHeight(1);
    // render() finds the divider by this name to colour it. A name changed only here would leave
    // the line uncoloured without any error, since a failed lookup is skipped.
    divider->setObjectName(QStringLiteral("modes-divider"));
    columns_->secondColumn()->addWidget(divider);
    groupsHeaderSlot_ = modesHeaderSlot(columns_);
    columns_->secondColumn()->addWidget(groupsHeaderSlot_);
    auto* groupsCard = new DisplayReferenceCard(context, "", std::nullopt, true, columns_);
    groups_ = new DisplayGroupsSectionView(form_, groupsCard);
    groupsCard->contentLayout()->addWidget(groups_);
    columns_->secondColumn()->addWidget(groupsCard);
    columns_->secondColumn()->addStretch(1);
    stack_->addWidget(columns_);

    // The saved desk setups, collapsed at first. Their description belongs to the heading: it is
    // read under the title whether the list is open or not.
    auto* setupsContent = new QWidget;
    auto* setupsLayout = new QVBoxLayout(setupsContent);
    setupsLayout->setContentsMargins(0, 12, 0, 0);
    setupsLayout->setSpacing(0);
    auto* setupsCard = new DisplayReferenceCard(context, "", std::nullopt, true, setupsContent);
    setups_ = new SetupPresetsSectionView(form_, setupsCard);
    setupsCard->contentLayout()->addWidget(setups_);
    setupsLayout->addWidget(setupsCard);
    // The starting state is read from the form, and the handler below writes each change back. The
    // form outlives the page, so the stored choice is there for a page built later.
    setupsDisclosure_ = new DisclosureGroup(context, context.text("저장된 디스플레이 설정"), setupsContent,
                                            form_.formState().showsSetupPresets, this);
    setupsDisclosure_->setObjectName(QStringLiteral("main-window-modes-saved-display-setups"));
    // The title heads the saved desk setups as the other headers of the page head theirs.
    setAccessibleRole(*setupsDisclosure_->titleButton(), AccessibleRole::heading);
    setupsDisclosure_->setAnimationDuration(0);
    auto* setupsHeading = new QWidget;
    auto* setupsHeadingLayout = new QVBoxLayout(setupsHeading);
    setupsHeadingLayout->setContentsMargins(0, 7, 0, 0);
    setupsDescription_ = makeModesWrappedLabel(setupsHeading);
    setupsDescription_->setObjectName(QStringLiteral("modesSavedSetupsDescription"));
    setupsHeadingLayout->addWidget(setupsDescription_);
    setupsDisclosure_->setBelowTitle(setupsHeading);
    setupsDisclosure_->setOnExpandedChanged([this](bool expanded) {
        form_.formState().showsSetupPresets = expanded;
        form_.formStateDidChange();
    });
    stack_->addWidget(setupsDisclosure_);
    stack_->addStretch(1);

    // The review sheet the desk setups open: confirming applies through the form.
    ViewContext* sheetContext = &context;
    // The presenter is stored in the form, which outlives the page, so it captures neither `this`
    // nor a widget of the page. The context comes from the form too and is used only after the
    // pointer check.
    QPointer<DisplayDetailForm> sheetOwner(&form_);
    form_.setSetupPresetPreviewPresenter([sheetContext,
                                          sheetOwner](const DisplaySetupPreset& preset,
                                                      std::function<void(const DisplaySetupPreset&)> confirm,
                                                      std::function<void()> cancel) {
        if (!sheetOwner) return;
        // The sheet takes cancel before confirm, the reverse of the presenter's own parameters;
        // keep the two apart when editing this call.
        auto* sheet = new SetupPresetPreviewSheet(*sheetContext, preset, SetupPresetReviewHost::modesPage,
                                                  std::move(cancel), std::move(confirm), sheetOwner->window());
        // open() returns without waiting for an answer, so no code here is left to delete the
        // sheet; it deletes itself on closing.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    // The one store value render() reads directly: it decides whether the notice shows.
    binding_->watch(context.state().softwareColorCorrectionEnabled);
    // Renders once right away; otherwise the header slots and the wrapped labels would stay empty
    // until the first watched change.
    binding_->renderNow();
}

// Defined here because the header only forward-declares StoreBinding, and unique_ptr needs the
// complete type to delete it. The binding goes as a member, before the QWidget base deletes the
// child widgets that render() uses.
ModesPageView::~ModesPageView() = default;

// Replaces the headers in their slots and leaves the cards below untouched. The `add` callbacks
// run later, on a click, so they capture only `this` and read the form state at that time.
void ModesPageView::buildHeaders() {
    const auto language = form_.context().language();
    const auto header = [this, language](MainWindowTarget target, QWidget* slot, std::function<void()> add) {
        const auto texts = modesSectionHeaderTexts(target, language);
        // Returning before the slot is cleared means a target without texts keeps whatever its
        // slot already held.
        if (!texts) return;
        DisplaySectionHeader* built = form_.modesSectionHeader(
            target, texts->title, texts->scopeNote, texts->description, texts->addButtonHelp, std::move(add), slot);
        fillModesHeaderSlot(slot, built);
    };
    header(MainWindowTarget::modesPresets, presetsHeaderSlot_, [this] {
        // Opening an open naming row keeps it as it is, typed name included.
        form_.formState().isNamingNewPreset = true;
        form_.formStateDidChange();
    });
    header(MainWindowTarget::modesWorkModes, workModesHeaderSlot_, [this] {
        form_.formState().isNamingNewWorkMode = true;
        form_.formStateDidChange();
    });
    header(MainWindowTarget::modesDisplayGroups, groupsHeaderSlot_, [this] {
        auto& state = form_.formState();
        state.isNamingNewGroup = true;
        // With one display connected the naming row sits inside a folded disclosure, so asking for
        // the row must also open that disclosure, or the button would seem to do nothing.
        state.showsSingleDisplayGroupManagement = true;
        form_.formStateDidChange();
    });
}

// Runs again for every watched change, so each step must be repeatable: it restyles the existing
// widgets and creates new ones only when the headers are rebuilt.
void ModesPageView::render() {
    auto& context = form_.context();
    // Scope notes and descriptions are given to the headers as texts of one language.
    if (headersLanguage_ != static_cast<int>(context.language())) {
        // The field starts at -1, so the first render builds the headers as well, provided no
        // language has that value. A change of theme or setting alone leaves them in place.
        headersLanguage_ = static_cast<int>(context.language());
        buildHeaders();
    }

    notice_->setVisible(!context.state().softwareColorCorrectionEnabled.value());
    styleModesLabel(*noticeTitle_, context.text("조정한 색감 적용이 꺼져 있습니다"), context, FontStyle::caption,
                    FontWeight::semibold, context.primaryLabelColor());
    styleModesLabel(*noticeMessage_, context.text("프리셋을 눌러도 값만 저장되고 화면은 그대로입니다."), context,
                    FontStyle::caption2, FontWeight::regular, context.secondaryLabelColor());
    // The text given in the constructor was in the language of that moment; setting it again here
    // lets the button follow a language change.
    static_cast<QAbstractButton*>(noticeButton_)->setText(context.text("켜기"));

    auto* divider = columns_->findChild<QWidget*>(QStringLiteral("modes-divider"));
    if (divider) {
        // A plain QWidget paints no background by itself. With auto-fill on, it fills its
        // one-pixel height with the palette's Window colour, which is set to the border colour
        // below.
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, context.color(ThemeToken::border));
        divider->setPalette(palette);
    }
    setupsDisclosure_->setTitle(context.text("저장된 디스플레이 설정"));
    const QString setupsDescription =
        context.text("색상 프리셋과 별개로 해상도와 주사율 설정을 저장하며, 적용 전에 변경 내용을 확인합니다.");
    styleModesLabel(*setupsDescription_, setupsDescription, context, FontStyle::caption, std::nullopt,
                    context.secondaryLabelColor());
}

} // namespace ulvo
