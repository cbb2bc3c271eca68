#include "Views/MainWindow/Modes/DisplayGroupsSectionView.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Views/Components/AccessibleRole.h"
#include "Views/Bridge/InterfaceText.h"
#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Modes/DisplayGroupRows.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/GlyphMark.h"
#include "Views/Components/Reveal.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/Modes/ModesViewStyling.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

DisplayGroupsSectionView::DisplayGroupsSectionView(DisplayDetailForm& form, QWidget* parent)
    : QWidget(parent), form_(form) {
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(10);

    const auto& state = form_.context().state();
    binding_ = std::make_unique<StoreBinding>(form_.context().mainQueue(), [this] { render(); });
    form_.context().watchEnvironment(*binding_);
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.customDisplayGroups);
    binding_->watch(state.brightnessSyncGroupID);
    binding_->watch(state.colorAdjustments);
    binding_->watch(form_.formStateRevision());
    binding_->renderNow();
}

DisplayGroupsSectionView::~DisplayGroupsSectionView() = default;

void DisplayGroupsSectionView::render() {
    const FocusKeeper keepFocus(*this);
    auto& context = form_.context();
    // The naming row the "+" opens may lie below the visible area: it is brought into view.
    const bool wasNaming = namingField_ != nullptr;
    // It takes the keyboard focus too, so the name the user types goes into it.
    const auto revealOpenedNaming = [this, wasNaming] {
        if (!namingField_ || wasNaming) return;
        revealOpenedWidget(*namingField_->parentWidget());
        focusOpenedTextField(*namingField_);
    };
    clearModesLayout(root_);
    scopePicker_ = nullptr;
    namingField_ = nullptr;
    namingSave_ = nullptr;
    disclosure_ = nullptr;

    const auto displayCount = context.state().displays.value().size();
    if (!showsSingleDisplayGroupForm(displayCount)) {
        buildManagement(root_, this);
        revealOpenedNaming();
        return;
    }
    auto* explanation = new QWidget(this);
    auto* explanationRow = new QHBoxLayout(explanation);
    explanationRow->setContentsMargins(0, 0, 0, 0);
    explanationRow->setSpacing(8);
    explanationRow->addWidget(new GlyphMark(Glyph::monitorGroup, 15, context.color(ThemeToken::textMuted), explanation),
                              0, Qt::AlignTop);
    auto* text = makeModesWrappedLabel(explanation);
    styleModesLabel(*text,
                    context.text("디스플레이 한 대에서는 그룹이 필요하지 않습니다. 나중에 사용할 그룹은 계속 관리할 수 "
                                 "있습니다."),
                    context, FontStyle::caption, std::nullopt, context.secondaryLabelColor());
    explanationRow->addWidget(text, 1);
    root_->addWidget(explanation);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 12, 0, 0);
    contentLayout->setSpacing(10);
    buildManagement(contentLayout, content);
    disclosure_ = new DisclosureGroup(context, context.text("디스플레이 그룹 관리"), content,
                                      form_.formState().showsSingleDisplayGroupManagement, this);
    disclosure_->setAnimationDuration(0);
    disclosure_->setOnExpandedChanged([this](bool expanded) {
        form_.formState().showsSingleDisplayGroupManagement = expanded;
        form_.formStateDidChange();
    });
    root_->addWidget(disclosure_);
    revealOpenedNaming();
}

void DisplayGroupsSectionView::buildManagement(QVBoxLayout* into, QWidget* owner) {
    auto& context = form_.context();
    const auto& state = context.state();
    const auto language = context.language();
    const auto& groups = state.customDisplayGroups.value();
    const auto& displays = state.displays.value();

    // The brightness-sync scope.
    auto* scopeRow = new QHBoxLayout;
    auto* scopeTitle = makeModesLabel(owner);
    styleModesLabel(*scopeTitle, context.text("밝기 동기화 범위"), context, FontStyle::body, std::nullopt,
                    context.primaryLabelColor());
    scopePicker_ = new QComboBox(owner);
    setAccessibleChoiceName(*scopePicker_, scopeTitle->text());
    scopePicker_->setMaximumWidth(240);
    const std::string selected = brightnessSyncScopeSelection(state.brightnessSyncGroupID.value());
    for (const auto& option : brightnessSyncScopeOptions(groups, language)) {
        scopePicker_->addItem(QString::fromStdString(option.title), QString::fromStdString(option.tag));
        if (option.tag == selected) scopePicker_->setCurrentIndex(scopePicker_->count() - 1);
    }
    connect(scopePicker_, &QComboBox::activated, owner, [this](int index) {
        const std::string tag = scopePicker_->itemData(index).toString().toStdString();
        form_.context().facets().brightness.setBrightnessSyncGroupID(brightnessSyncGroupIDForTag(tag));
    });
    scopeRow->addWidget(scopeTitle);
    scopeRow->addStretch(1);
    scopeRow->addWidget(scopePicker_);
    into->addLayout(scopeRow);

    for (const char* note : {"밝기 동기화는 설정에서 켠 뒤 Ulvo에서 밝기를 바꿀 때만 실행됩니다. 선택 그룹이 없거나 "
                             "현재 화면이 그룹 밖이면 동기화하지 않습니다.",
                             "이 줄의 그룹 버튼을 누를 때만 실행되며, 선택한 소프트웨어 색감 값만 복사합니다."}) {
        auto* caption = makeModesWrappedLabel(owner);
        styleModesLabel(*caption, context.text(note), context, FontStyle::caption, std::nullopt,
                        context.secondaryLabelColor());
        into->addWidget(caption);
    }

    // The saved groups.
    if (groups.empty()) {
        auto* empty = new QWidget(owner);
        auto* emptyLayout = new QVBoxLayout(empty);
        // The texts take the whole width and centre their own lines: a layout aligned as a whole
        // would give them their one-line height at a narrower width, cutting the second line.
        emptyLayout->setSpacing(6);
        emptyLayout->addWidget(new GlyphMark(Glyph::monitorGroup, 24, context.color(ThemeToken::textMuted), empty), 0,
                               Qt::AlignHCenter);
        auto* title = makeModesWrappedLabel(empty);
        styleModesLabel(*title, context.text("저장된 디스플레이 그룹 없음"), context, FontStyle::headline,
                        FontWeight::semibold, context.primaryLabelColor());
        title->setAlignment(Qt::AlignHCenter);
        auto* description = makeModesWrappedLabel(empty);
        styleModesLabel(*description, context.text("현재 연결된 디스플레이를 먼저 그룹으로 묶으세요."), context,
                        FontStyle::caption, std::nullopt, context.secondaryLabelColor());
        description->setAlignment(Qt::AlignHCenter);
        emptyLayout->addWidget(title);
        emptyLayout->addWidget(description);
        into->addWidget(empty);
    }
    for (const auto& group : groups) {
        auto* row = new QWidget(owner);
        row->setObjectName(QString::fromStdString("display-group-" + group.id));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = makeModesWrappedLabel(row);
        styleModesLabel(*name, QString::fromStdString(group.name), context, FontStyle::body, std::nullopt,
                        context.primaryLabelColor());
        auto* subtitle = makeModesWrappedLabel(row);
        subtitle->setObjectName(QStringLiteral("group-subtitle"));
        styleModesLabel(*subtitle,
                        QString::fromStdString(
                            displayGroupSubtitle(group, displays, state.brightnessSyncGroupID.value(), language)),
                        context, FontStyle::caption, std::nullopt, context.secondaryLabelColor());
        texts->addWidget(name);
        texts->addWidget(subtitle);
        rowLayout->addLayout(texts, 1);

        // The row's buttons are said with the group they act on: every row has the same two.
        const QString groupName = QString::fromStdString(group.name);
        auto* sync = new QToolButton(row);
        sync->setText(withoutMnemonic(context.text("색감 동기화")));
        sync->setAccessibleName(accessibleNameForItem(context.text("색감 동기화"), groupName, language));
        sync->setPopupMode(QToolButton::InstantPopup);
        sync->setToolTip(context.text("현재 화면에서 선택한 소프트웨어 색감 값을, 같은 묶음에 연결된 다른 화면으로 "
                                      "복사합니다. 화면 밝기·입력·해상도·프로파일은 바꾸지 않습니다."));
        auto* syncMenu = new QMenu(sync);
        // Each entry's tooltip says what it copies; a menu shows its entries' tooltips only when asked.
        syncMenu->setToolTipsVisible(true);
        for (const auto& selection : ColorAdjustmentSyncSelection::curated()) {
            QAction* action = syncMenu->addAction(withoutMnemonic(context.text(selection.nameKey)));
            action->setToolTip(context.text(selection.detailKey));
            connect(action, &QAction::triggered, row, [this, group, selection] {
                form_.context().facets().desk.syncColorAdjustment(form_.displayID(), group, selection);
            });
        }
        sync->setMenu(syncMenu);
        sync->setEnabled(context.facets().desk.canSyncColorAdjustment(form_.displayID(), group));
        rowLayout->addWidget(sync);

        auto* remove = new QPushButton(context.text("삭제…"), row);
        remove->setAccessibleName(accessibleNameForItem(remove->text(), groupName, language));
        connect(remove, &QPushButton::clicked, row, [this, group] {
            DisplayDetailForm* form = &form_;
            form_.confirmations().request(
                DestructiveActionKind::deleteDisplayGroup, group.name, DestructiveConfirmationStyle::destructive,
                [form, group] { form->context().facets().desk.deleteCustomDisplayGroup(group); });
        });
        rowLayout->addWidget(remove);
        into->addWidget(row);
    }

    // Naming a new group of every connected display.
    auto& formState = form_.formState();
    if (!formState.isNamingNewGroup) return;
    auto* naming = new QWidget(owner);
    auto* namingLayout = new QHBoxLayout(naming);
    namingLayout->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(naming);
    field->setObjectName(QStringLiteral("group-naming-field"));
    field->setPlaceholderText(context.text("새 디스플레이 그룹 이름"));
    field->setAccessibleName(field->placeholderText());
    field->setText(QString::fromStdString(formState.newGroupName));
    auto* save = new QPushButton(context.text("현재 연결된 모니터 묶기"), naming);
    auto* cancel = new QPushButton(context.text("취소"), naming);
    cancel->setAccessibleName(accessibleNameForItem(cancel->text(), field->placeholderText(), language));
    save->setEnabled(canSaveDisplayGroup(formState.newGroupName, displays.size()));
    connect(field, &QLineEdit::textEdited, naming, [this, save](const QString& text) {
        form_.formState().newGroupName = text.toStdString();
        save->setEnabled(
            canSaveDisplayGroup(form_.formState().newGroupName, form_.context().state().displays.value().size()));
    });
    connect(save, &QPushButton::clicked, naming, [this] {
        auto& current = form_.formState();
        form_.context().facets().desk.saveDisplayGroup(current.newGroupName);
        current.newGroupName.clear();
        current.isNamingNewGroup = false;
        form_.formStateDidChange();
    });
    connect(cancel, &QPushButton::clicked, naming, [this] {
        auto& current = form_.formState();
        current.newGroupName.clear();
        current.isNamingNewGroup = false;
        form_.formStateDidChange();
    });
    namingLayout->addWidget(field, 1);
    namingLayout->addWidget(save);
    namingLayout->addWidget(cancel);
    into->addWidget(naming);
    namingField_ = field;
    namingSave_ = save;
}

} // namespace ulvo
