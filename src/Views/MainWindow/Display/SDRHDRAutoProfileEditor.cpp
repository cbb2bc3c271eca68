/*
 * Lets the user switch automatic SDR/HDR profile changes on for one display and pick a profile for
 * each range. The constructor builds the lasting parts once: title, switch and disclosure.
 * render() then brings them up to date and rebuilds the disclosure's content from a model made of
 * the store's assignment and profile state. Clicks and picks go to the store's colour profile
 * operations, and the binding runs render() again when one of the watched values changes. Whether
 * the disclosure is open is kept in the page state, not in the store.
 */
#include "Views/MainWindow/Display/SDRHDRAutoProfileEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/ColorOutput/DisplayDynamicRange.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Display/SDRHDRAutoProfileEditorModel.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// Builds one picker from the model's items. A title marked as source text is translated; other
// titles are shown as they stand. The tag travels as the item's user data, so the handler can tell
// items apart even when two carry the same title.
QComboBox* sdrHDRPicker(QWidget* parent, const ViewContext& context, const QString& name,
                        const std::vector<SDRHDRAutoProfileEditorModel::PickerItem>& items,
                        const std::string& selection) {
    auto* picker = new QComboBox(parent);
    setAccessibleChoiceName(*picker, name);
    // Sizes the picker by the fixed minimum of 12 characters and not by its longest item, so a
    // long profile name does not widen the page.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    for (const auto& item : items) {
        picker->addItem(item.titleIsSourceText ? context.text(item.title) : QString::fromStdString(item.title),
                        QString::fromStdString(item.tag));
    }
    // findData() gives -1 when no item carries the selected tag, and the picker then shows no
    // choice instead of a wrong one.
    picker->setCurrentIndex(picker->findData(QString::fromStdString(selection), Qt::UserRole, Qt::MatchExactly));
    return picker;
}

} // namespace

SDRHDRAutoProfileEditor::SDRHDRAutoProfileEditor(DisplayColorSectionEnvironment environment, DisplayID displayID,
                                                 QWidget* parent)
    : QWidget(parent), environment_(environment), displayID_(displayID) {
    ViewContext& context = environment_.context;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* title =
        texts_.add(new WrappingLabel(this), "SDR/HDR 자동 프로파일", FontStyle::headline, false, FontWeight::semibold);
    setAccessibleRole(*title, AccessibleRole::heading);
    layout->addWidget(title);
    layout->addWidget(texts_.add(new WrappingLabel(this), "프로파일 이름만 보고 판단합니다", FontStyle::caption, true));

    toggle_ = new QCheckBox(this);
    // Listens to clicked and not toggled: the setChecked() in render() emits toggled too, and
    // would send the store's own value back to it as if the user had asked for it.
    QObject::connect(toggle_, &QCheckBox::clicked, this, [this](bool checked) {
        environment_.context.facets().colorProfiles.setSDRHDRAutoSwitchEnabled(checked, displayID_);
        // The toggle shows the stored value: a refusal puts it back.
        binding_->markDirty();
    });
    layout->addWidget(toggle_);

    auto* setupContent = new QWidget;
    setup_ = new QVBoxLayout(setupContent);
    setup_->setContentsMargins(0, 8, 0, 0);
    setup_->setSpacing(10);
    disclosure_ = new DisclosureGroup(context, context.text("SDR/HDR 자동 전환 설정"), setupContent,
                                      environment_.pageState.showsSDRHDRSetup, this);
    disclosure_->setTitleStyle(FontStyle::caption);
    disclosure_->setOnExpandedChanged([this](bool expanded) {
        environment_.pageState.showsSDRHDRSetup = expanded;
        environment_.didChangePageState();
    });
    layout->addWidget(disclosure_);

    // Made last, because the first render at the end of the constructor uses the switch, the
    // disclosure and its layout. The click handlers use the binding as well, but they cannot run
    // before the constructor is done.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    binding_->watch(context.state().sdrHDRColorProfileAssignments);
    binding_->watch(context.state().colorProfileStates);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defaulted here and not in the header, where StoreBinding is only declared: the unique_ptr needs
// the full type to delete it.
SDRHDRAutoProfileEditor::~SDRHDRAutoProfileEditor() = default;

void SDRHDRAutoProfileEditor::render() {
    ViewContext& context = environment_.context;
    DisplayStoreColorProfileOperations& store = context.facets().colorProfiles;
    const auto model = SDRHDRAutoProfileEditorModel::make(store.sdrHDRColorProfileAssignment(displayID_),
                                                          store.colorProfileState(displayID_));

    texts_.apply(context);
    toggle_->setFont(context.font(FontStyle::callout));
    toggle_->setText(context.text("이 화면에서 자동 전환"));
    toggle_->setChecked(model.enabled);
    toggle_->setEnabled(model.toggleEnabled);
    // The same reason serves as tooltip and as accessible description, so it can be read by
    // pointer and by screen reader even while the disclosure is closed.
    toggle_->setToolTip(context.text(model.problemText));
    toggle_->setAccessibleDescription(context.text(model.problemText));
    disclosure_->setTitle(context.text("SDR/HDR 자동 전환 설정"));
    // The page state decides. The comparison leaves a disclosure that already agrees with it
    // alone, so a redraw for some other reason does not touch it.
    if (disclosure_->isExpanded() != environment_.pageState.showsSDRHDRSetup) {
        disclosure_->setExpanded(environment_.pageState.showsSDRHDRSetup);
    }

    // The content is built anew on each render, since the profile lists may have changed. Both
    // picker pointers are cleared along with it, so that the accessors never return a picker of an
    // earlier render; without profiles they stay null.
    clearDisplayColorLayout(setup_);
    sdrPicker_ = hdrPicker_ = nullptr;
    QWidget* setupContent = disclosure_->content();
    if (model.hasProfiles) {
        sdrPicker_ =
            sdrHDRPicker(setupContent, context, context.text("SDR 프로파일"), model.sdrItems, model.sdrSelection);
        hdrPicker_ =
            sdrHDRPicker(setupContent, context, context.text("HDR 프로파일"), model.hdrItems, model.hdrSelection);
        const std::pair<QComboBox*, DisplayDynamicRange> pickers[] = {{sdrPicker_, DisplayDynamicRange::sdr},
                                                                      {hdrPicker_, DisplayDynamicRange::hdr}};
        for (const auto& pickerAndRange : pickers) {
            // Named copies: clang before 16 cannot capture structured bindings in a lambda.
            QComboBox* const picker = pickerAndRange.first;
            const DisplayDynamicRange range = pickerAndRange.second;
            // activated comes only from a choice by the user, not from setCurrentIndex(), so
            // filling a picker writes nothing to the store. The range is captured with the picker,
            // which lets one handler serve both: a pick in the second picker is stored for HDR.
            QObject::connect(picker, &QComboBox::activated, this, [this, picker, range](int index) {
                const std::string tag = picker->itemData(index).toString().toStdString();
                environment_.context.facets().colorProfiles.setSDRHDRColorProfile(sdrHDRProfileChoice(tag), range,
                                                                                  displayID_);
                // The picker already shows the new pick at this point. Rendering again takes the
                // selection from the store, so a profile the store did not accept gives way to the
                // stored one.
                binding_->markDirty();
            });
        }
        setup_->addWidget(makeDisplayColorLabelledRow(setupContent, context, context.text("SDR 프로파일"), sdrPicker_));
        setup_->addWidget(makeDisplayColorLabelledRow(setupContent, context, context.text("HDR 프로파일"), hdrPicker_));
    } else {
        setup_->addWidget(makeDisplayColorEmptyState(
            setupContent, context, context.text("선택할 색상 프로파일 없음"),
            context.text("프로파일 정보를 새로고침한 뒤 SDR/HDR 자동 전환을 설정하세요."), 15));
        auto* refresh =
            new ChipButton(context, context.text("프로파일 정보 새로고침"), ChipProminence::neutral, setupContent);
        QObject::connect(refresh, &QAbstractButton::clicked, this,
                         [this] { environment_.context.facets().colorProfiles.refreshColorProfile(displayID_); });
        setup_->addWidget(refresh, 0, Qt::AlignHCenter);
    }
    // Stands outside the branch above, so the reason can appear under the pickers as well as under
    // the empty state.
    if (model.showsProblemLine) {
        setup_->addWidget(
            makeDisplayColorText(setupContent, context, context.text(model.problemText), FontStyle::caption, true));
    }
}

} // namespace ulvo
