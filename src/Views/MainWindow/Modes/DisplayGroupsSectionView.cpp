#include "Views/MainWindow/Modes/DisplayGroupsSectionView.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <string>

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
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/GlyphMark.h"
#include "Views/Components/MenuToolButton.h"
#include "Views/Components/Reveal.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Modes/ModesViewStyling.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// The width a line edit needs to show `text` whole, frame and margins included.
int displayGroupFieldWidthFor(const QLineEdit& field, const QString& text) {
    const QMargins margins = field.textMargins();
    // The room the field keeps between its text and its frame on either side.
    constexpr int fieldTextSideRoom = 2;
    const int textWidth =
        QFontMetrics(field.font()).horizontalAdvance(text) + 2 * fieldTextSideRoom + margins.left() + margins.right();
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    // One pixel more than the text for the rounding of its advance.
    return field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(textWidth + 1, field.height()), &field)
        .width();
}

// The naming row: the name field keeps room for its whole placeholder, so the user reads what to
// type. Its two buttons stand beside it where the row has room for all three, and on a line of
// their own under it otherwise (a narrow column, a large text size, a longer language).
class DisplayGroupNamingRow final : public QWidget {
public:
    DisplayGroupNamingRow(QLineEdit& field, QPushButton& save, QPushButton& cancel, QWidget* parent)
        : QWidget(parent), field_(field) {
        layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
        layout_->setContentsMargins(0, 0, 0, 0);
        buttons_ = new QHBoxLayout;
        buttons_->setContentsMargins(0, 0, 0, 0);
        buttons_->addWidget(&save);
        buttons_->addWidget(&cancel);
        layout_->addWidget(&field, 1);
        layout_->addLayout(buttons_);
    }

    // The least width: the field's, or the buttons' side by side, whichever is wider.
    QSize minimumSizeHint() const override {
        const QSize laidOut = QWidget::minimumSizeHint();
        return {std::max(field_.minimumWidth(), buttons_->minimumSize().width()), laidOut.height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        arrange();
    }
    bool event(QEvent* event) override {
        // The field's placeholder is measured in its font, which changes with the text size.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish ||
            event->type() == QEvent::LayoutRequest)
            arrange();
        return QWidget::event(event);
    }

private:
    void arrange() {
        const int needed = displayGroupFieldWidthFor(field_, field_.placeholderText());
        if (field_.minimumWidth() != needed) field_.setMinimumWidth(needed);
        const bool oneLine = needed + layout_->spacing() + buttons_->sizeHint().width() <= width();
        const auto direction = oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (layout_->direction() == direction) return;
        layout_->setDirection(direction);
        layout_->setAlignment(buttons_, oneLine ? Qt::Alignment() : Qt::AlignRight);
    }

    QLineEdit& field_;
    QBoxLayout* layout_;
    QHBoxLayout* buttons_;
};

} // namespace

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
        auto* sync = new MenuToolButton(row);
        // Rebuilt with the row on every change; the keyboard focus follows them by these names.
        sync->setObjectName(QString::fromStdString("display-group-" + group.id + "-sync"));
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
        remove->setObjectName(QString::fromStdString("display-group-" + group.id + "-delete"));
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
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("group-naming-field"));
    field->setPlaceholderText(context.text("새 디스플레이 그룹 이름"));
    field->setAccessibleName(field->placeholderText());
    field->setText(QString::fromStdString(formState.newGroupName));
    auto* save = new QPushButton(context.text("현재 연결된 모니터 묶기"));
    auto* cancel = new QPushButton(context.text("취소"));
    auto* naming = new DisplayGroupNamingRow(*field, *save, *cancel, owner);
    naming->setObjectName(QStringLiteral("group-naming-row"));
    cancel->setAccessibleName(accessibleNameForItem(cancel->text(), field->placeholderText(), language));
    save->setEnabled(canSaveDisplayGroup(formState.newGroupName, displays.size()));
    connect(field, &QLineEdit::textEdited, naming, [this, save](const QString& text) {
        form_.formState().newGroupName = text.toStdString();
        save->setEnabled(
            canSaveDisplayGroup(form_.formState().newGroupName, form_.context().state().displays.value().size()));
    });
    connect(save, &QPushButton::clicked, naming, [this] {
        auto& current = form_.formState();
        std::set<std::string> before;
        for (const auto& group : form_.context().state().customDisplayGroups.value()) before.insert(group.id);
        form_.context().facets().desk.saveDisplayGroup(current.newGroupName);
        current.newGroupName.clear();
        current.isNamingNewGroup = false;
        form_.formStateDidChange();
        // The keyboard goes on to the group just made, in view: its colour sync menu, or its
        // delete button while there is nothing to sync to. A refused name makes no group, and the
        // focus stays where the render leaves it.
        for (const auto& group : form_.context().state().customDisplayGroups.value()) {
            if (before.count(group.id)) continue;
            const QString row = QString::fromStdString("display-group-" + group.id);
            focusAfterRender(form_.context().mainQueue(), *this, [this, row]() -> QWidget* {
                for (const char* control : {"-sync", "-delete"}) {
                    auto* found = findChild<QWidget*>(row + QString::fromLatin1(control));
                    if (found && found->isVisible() && found->isEnabled()) {
                        scrollFocusedControlIntoView(*found);
                        return found;
                    }
                }
                return nullptr;
            });
        }
    });
    // Only the buttons act: Return in the field does nothing; Escape cancels.
    cancelOnEscape(*field, *cancel);
    connect(cancel, &QPushButton::clicked, naming, [this] {
        auto& current = form_.formState();
        current.newGroupName.clear();
        current.isNamingNewGroup = false;
        form_.formStateDidChange();
        // The keyboard goes back to the section's "+" where the naming began, not to whatever
        // control took the closed row's place.
        focusAfterRender(form_.context().mainQueue(), *this, [this]() -> QWidget* {
            QWidget* anchor = form_.sectionAnchor(MainWindowTarget::modesDisplayGroups);
            auto* header = dynamic_cast<DisplaySectionHeader*>(anchor);
            if (!header && anchor) header = anchor->findChild<DisplaySectionHeader*>();
            QAbstractButton* add = header ? header->actionButton() : nullptr;
            return add && add->isVisible() ? add : nullptr;
        });
    });
    into->addWidget(naming);
    namingField_ = field;
    namingSave_ = save;
}

} // namespace ulvo
