#include "Views/MainWindow/Modes/SetupPresetsSectionView.h"

#include <algorithm>

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"
#include "Models/MainWindow/Modes/SetupPresetRows.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/GlyphMark.h"
#include "Views/Components/MenuToolButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/Modes/ModesViewStyling.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// The least width a setup's name and summary keep beside the buttons.
constexpr int setupPresetTextMinimumWidth = 180;

// The width `text` takes on one line in `widget`'s font (with the fallback fonts for what it
// lacks, Korean in a Latin font among them).
int setupPresetOneLineWidth(const QWidget& widget, const QString& text) {
    const auto margins = widget.contentsMargins();
    return QFontMetrics(widget.font()).horizontalAdvance(text) + margins.left() + margins.right();
}

// A desk-setup row that shows its wide button arrangement while it fits beside the texts and its
// compact one otherwise.
class SetupPresetRowArrangement final : public QWidget {
public:
    explicit SetupPresetRowArrangement(QWidget* parent) : QWidget(parent) {
        layout_ = new QHBoxLayout(this);
        layout_->setContentsMargins(0, 6, 0, 6);
        layout_->setSpacing(8);
    }
    QHBoxLayout* rowLayout() const { return layout_; }
    // The setup's name (a label, or the rename field) and its summary, whose room decides.
    void setTexts(QWidget* name, QLabel* summary) {
        name_ = name;
        summary_ = summary;
    }
    void setArrangements(QWidget* wide, QWidget* compact) {
        wide_ = wide;
        compact_ = compact;
        arrange();
    }
    QWidget* shownArrangement() const { return wide_ && wide_->isVisibleTo(this) ? wide_ : compact_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        arrange();
    }

private:
    // Showing an arrangement lays the layouts out at once, which can resize this row again from inside
    // the switch: the inner resize is only noted, and the row is arranged again for the width it
    // ends with, so a decision taken for a width it no longer has never overrides a newer one.
    void arrange() {
        if (!wide_ || !compact_) return;
        if (arranging_) {
            rearrange_ = true;
            return;
        }
        arranging_ = true;
        // A width that settles takes two passes; the bound only guards against a layout that
        // keeps changing the width back and forth.
        for (int pass = 0; pass < 4; ++pass) {
            rearrange_ = false;
            arrangeFor(width());
            if (!rearrange_) break;
        }
        arranging_ = false;
    }

    // The width the name and summary keep beside the wide buttons: what they take on one line, or
    // two thirds of the row when they need more (they wrap then), and never less than the least
    // width.
    // Buttons that would leave them less crowd them: the row shows its compact buttons instead.
    // Measured with the row's fonts, so a larger text size or a longer language asks for more.
    int textsWidthFor(int width) const {
        int oneLine = 0;
        if (auto* label = qobject_cast<QLabel*>(name_)) {
            oneLine = std::max(oneLine, setupPresetOneLineWidth(*label, label->text()));
        } else if (name_) {
            oneLine = std::max(oneLine, std::min(name_->sizeHint().width(), name_->maximumWidth()));
        }
        if (summary_) oneLine = std::max(oneLine, setupPresetOneLineWidth(*summary_, summary_->text()));
        const int twoThirds = (width - layout_->spacing()) * 2 / 3;
        return std::max(setupPresetTextMinimumWidth, std::min(oneLine, twoThirds));
    }

    void arrangeFor(int width) {
        const bool fits = textsWidthFor(width) + layout_->spacing() + wide_->sizeHint().width() <= width;
        QWidget* shown = fits ? wide_ : compact_;
        QWidget* hidden = fits ? compact_ : wide_;
        // The keyboard focus (or where the window gives it back after a sheet) moves to the same
        // action in the arrangement coming into view instead of falling out of the row.
        QWidget* focused = window()->focusWidget();
        const bool handOver = focused && hidden->isAncestorOf(focused);
        shown->setVisible(true);
        if (handOver) {
            if (QWidget* twin = counterpart(*shown, *hidden, *focused)) twin->setFocus(Qt::OtherFocusReason);
        }
        hidden->setVisible(false);
    }

    // The control of `shown` doing what `focused` of `hidden` does: the button of the same name, or
    // the "더 보기" menu holding it, or for that menu the first button it held.
    static QWidget* counterpart(QWidget& shown, QWidget& hidden, QWidget& focused) {
        const auto named = [](QWidget& arrangement, const QString& name) {
            return name.isEmpty() ? nullptr : arrangement.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        };
        if (QWidget* same = named(shown, focused.objectName())) return same;
        for (auto* candidate : shown.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool isMenu = candidate->objectName().endsWith(QStringLiteral("-more"));
            if (isMenu || !named(hidden, candidate->objectName())) return candidate;
        }
        return nullptr;
    }

    QHBoxLayout* layout_;
    QWidget* name_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* wide_ = nullptr;
    QWidget* compact_ = nullptr;
    bool arranging_ = false;
    bool rearrange_ = false;
};

const char* setupPresetRowActionKey(SetupPresetRowAction action) {
    switch (action) {
    case SetupPresetRowAction::preview: return "preview";
    case SetupPresetRowAction::rename: return "rename";
    case SetupPresetRowAction::save: return "save";
    case SetupPresetRowAction::cancel: return "cancel";
    case SetupPresetRowAction::remove: return "remove";
    }
    return "action";
}

QString setupPresetRowControlName(const std::string& setupID, const char* key) {
    return QString::fromStdString("setup-preset-" + setupID + "-" + key);
}

} // namespace

SetupPresetsSectionView::SetupPresetsSectionView(DisplayDetailForm& form, QWidget* parent)
    : QWidget(parent), form_(form) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(10);
    list_ = new QVBoxLayout;
    list_->setSpacing(6);
    root->addLayout(list_);

    const auto& state = form_.context().state();
    binding_ = std::make_unique<StoreBinding>(form_.context().mainQueue(), [this] { render(); });
    form_.context().watchEnvironment(*binding_);
    binding_->watch(state.customSetupPresets);
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(form_.formStateRevision());
    binding_->renderNow();
}

SetupPresetsSectionView::~SetupPresetsSectionView() = default;

QPushButton* SetupPresetsSectionView::rowButton(const std::string& setupID, const std::string& title) const {
    const QString name = QString::fromStdString("setup-preset-row-" + setupID);
    for (QWidget* row : rows_) {
        if (row->objectName() != name) continue;
        auto* arrangement = static_cast<SetupPresetRowArrangement*>(row)->shownArrangement();
        if (!arrangement) return nullptr;
        for (auto* button : arrangement->findChildren<QPushButton*>()) {
            if (button->property("actionTitle").toString().toStdString() == title) return button;
        }
    }
    return nullptr;
}

void SetupPresetsSectionView::render() {
    const FocusKeeper keepFocus(*this);
    clearModesLayout(list_);
    rows_.clear();
    saveField_ = nullptr;
    saveButton_ = nullptr;

    addIntroduction();
    const auto& setups = form_.context().state().customSetupPresets.value();
    if (setups.empty()) addEmptyState();
    for (const auto& setup : setups) {
        auto* row = makeSetupRow(setup);
        list_->addWidget(row);
        rows_.push_back(row);
    }
    addSaveRow();
}

void SetupPresetsSectionView::addIntroduction() {
    auto& context = form_.context();
    auto* introTitle = makeModesWrappedLabel(this);
    styleModesLabel(*introTitle, context.text("데스크 구성"), context, FontStyle::headline, FontWeight::semibold,
                    context.primaryLabelColor());
    auto* intro = makeModesWrappedLabel(this);
    styleModesLabel(*intro,
                    context.text("지금 연결된 화면들의 해상도·주사율을 저장해 둡니다. 적용 전에 바뀔 내용을 미리 보여 "
                                 "주며, 해상도·주사율만 바꾸고 배치·밝기·입력은 그대로 둡니다."),
                    context, FontStyle::caption, std::nullopt, context.secondaryLabelColor());
    list_->addWidget(introTitle);
    list_->addWidget(intro);
}

void SetupPresetsSectionView::addEmptyState() {
    auto& context = form_.context();
    auto* empty = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(empty);
    // The texts take the whole width and centre their own lines: a layout aligned as a whole
    // would give them their one-line height at a narrower width, cutting the second line.
    emptyLayout->setSpacing(6);
    emptyLayout->addWidget(new GlyphMark(Glyph::resolution, 24, context.color(ThemeToken::textMuted), empty), 0,
                           Qt::AlignHCenter);
    auto* title = makeModesWrappedLabel(empty);
    styleModesLabel(*title, context.text("저장된 데스크 구성 없음"), context, FontStyle::headline, FontWeight::semibold,
                    context.primaryLabelColor());
    title->setAlignment(Qt::AlignHCenter);
    auto* description = makeModesWrappedLabel(empty);
    styleModesLabel(*description, context.text("지금 화면 설정을 먼저 저장한 뒤 미리보기로 확인하세요."), context,
                    FontStyle::caption, std::nullopt, context.secondaryLabelColor());
    description->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(title);
    emptyLayout->addWidget(description);
    list_->addWidget(empty);
}

QWidget* SetupPresetsSectionView::makeSetupRow(const DisplaySetupPreset& setup) {
    auto& context = form_.context();
    auto& formState = form_.formState();
    ModesRenameDrafts drafts(formState.editingSetupPresetID, formState.setupPresetRenameDrafts);
    const bool renaming = drafts.isEditing(setup.id);
    auto* row = new SetupPresetRowArrangement(this);
    row->setObjectName(QString::fromStdString("setup-preset-row-" + setup.id));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLineEdit* field = nullptr;
    QWidget* nameWidget = nullptr;
    if (renaming) {
        field = new QLineEdit(row);
        field->setPlaceholderText(context.text("데스크 구성 이름"));
        field->setAccessibleName(field->placeholderText());
        field->setMaximumWidth(220);
        field->setText(QString::fromStdString(drafts.text(setup.id, setup.name)));
        // Aligned, the field's 220-point limit stays its own: the summary under it keeps the
        // column's whole width instead of wrapping at the field's.
        texts->addWidget(field, 0, Qt::AlignLeft);
        field->setObjectName(QStringLiteral("setup-preset-rename-field"));
        nameWidget = field;
    } else {
        auto* name = makeModesWrappedLabel(row);
        styleModesLabel(*name, QString::fromStdString(setup.name), context, FontStyle::body, std::nullopt,
                        context.primaryLabelColor());
        texts->addWidget(name);
        nameWidget = name;
    }
    auto* subtitle = makeModesWrappedLabel(row);
    subtitle->setObjectName(QStringLiteral("setup-preset-subtitle"));
    styleModesLabel(
        *subtitle,
        QString::fromStdString(setupPresetSubtitle(setup, context.state().displays.value(), context.language())),
        context, FontStyle::caption, std::nullopt, context.secondaryLabelColor());
    texts->addWidget(subtitle);
    row->rowLayout()->addLayout(texts, 1);
    row->setTexts(nameWidget, subtitle);

    // The two arrangements of the row's buttons.
    const bool canCommitRename = drafts.canCommit(setup.id, setup.name);
    QPushButton* wideSave = nullptr;
    QPushButton* compactSave = nullptr;
    auto* wide = makeRowArrangement(setup, renaming, false, canCommitRename, row, wideSave);
    auto* compact = makeRowArrangement(setup, renaming, true, canCommitRename, row, compactSave);
    // Flexible space between the texts and the buttons: what the texts cannot use (a rename field
    // stops at its widest) goes there, never into the buttons.
    row->rowLayout()->addStretch(0);
    row->rowLayout()->addWidget(wide, 0, Qt::AlignTop);
    row->rowLayout()->addWidget(compact, 0, Qt::AlignTop);
    row->setArrangements(wide, compact);
    if (field) {
        const DisplaySetupPreset captured = setup;
        connect(field, &QLineEdit::textEdited, row, [this, captured, wideSave, compactSave](const QString& text) {
            auto& current = form_.formState();
            ModesRenameDrafts edits(current.editingSetupPresetID, current.setupPresetRenameDrafts);
            edits.write(captured.id, text.toStdString());
            const bool enabled = edits.canCommit(captured.id, captured.name);
            if (wideSave) wideSave->setEnabled(enabled);
            if (compactSave) compactSave->setEnabled(enabled);
        });
    }
    return row;
}

QWidget* SetupPresetsSectionView::makeRowArrangement(const DisplaySetupPreset& setup, bool renaming, bool compact,
                                                     bool canCommitRename, QWidget* row, QPushButton*& save) {
    auto& context = form_.context();
    auto* arrangement = new QWidget(row);
    auto* layout = new QHBoxLayout(arrangement);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const auto actions = setupPresetRowActions(renaming, compact);
    for (const auto action : actions.buttons) {
        auto* button = makeRowButton(action, setup, canCommitRename, arrangement);
        if (action == SetupPresetRowAction::save) save = button;
        layout->addWidget(button);
    }
    if (!actions.moreMenu.empty()) {
        auto* more = new MenuToolButton(arrangement);
        more->setObjectName(setupPresetRowControlName(setup.id, "more"));
        more->setText(withoutMnemonic(context.text("더 보기")));
        more->setAccessibleName(
            accessibleNameForItem(context.text("더 보기"), QString::fromStdString(setup.name), context.language()));
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        for (const auto action : actions.moreMenu) {
            // Menu entries trigger the same actions as the buttons of the wide arrangement.
            auto* hidden = makeRowButton(action, setup, canCommitRename, more);
            hidden->setObjectName(QString());
            hidden->hide();
            connect(menu->addAction(withoutMnemonic(context.text(setupPresetRowActionTitle(action)))),
                    &QAction::triggered, hidden, [hidden] { hidden->click(); });
        }
        more->setMenu(menu);
        layout->addWidget(more);
    }
    return arrangement;
}

QPushButton* SetupPresetsSectionView::makeRowButton(SetupPresetRowAction action, const DisplaySetupPreset& setup,
                                                    bool canCommitRename, QWidget* parent) {
    auto& context = form_.context();
    const DisplaySetupPreset captured = setup;
    const std::string title = setupPresetRowActionTitle(action);
    auto* button = new QPushButton(context.text(title), parent);
    button->setProperty("actionTitle", QString::fromStdString(title));
    // Every row has the same buttons: each is said with the desk setup it acts on.
    button->setAccessibleName(
        accessibleNameForItem(button->text(), QString::fromStdString(setup.name), context.language()));
    // Rebuilt with the row on every change; the keyboard focus follows it by this name.
    button->setObjectName(setupPresetRowControlName(captured.id, setupPresetRowActionKey(action)));
    switch (action) {
    case SetupPresetRowAction::preview:
        connect(button, &QPushButton::clicked, button, [this, captured] { form_.presentSetupPresetPreview(captured); });
        break;
    case SetupPresetRowAction::rename:
        button->setToolTip(context.text("이 데스크 구성 이름을 편집합니다."));
        connect(button, &QPushButton::clicked, button, [this, captured] {
            auto& current = form_.formState();
            ModesRenameDrafts(current.editingSetupPresetID, current.setupPresetRenameDrafts)
                .begin(captured.id, captured.name);
            form_.formStateDidChange();
        });
        break;
    case SetupPresetRowAction::save:
        button->setEnabled(canCommitRename);
        connect(button, &QPushButton::clicked, button, [this, captured] {
            auto& current = form_.formState();
            ModesRenameDrafts edits(current.editingSetupPresetID, current.setupPresetRenameDrafts);
            if (form_.context().facets().desk.renameSetupPreset(captured, edits.text(captured.id, captured.name))) {
                edits.cancel(captured.id);
            }
            form_.formStateDidChange();
        });
        break;
    case SetupPresetRowAction::cancel:
        connect(button, &QPushButton::clicked, button, [this, captured] {
            auto& current = form_.formState();
            ModesRenameDrafts(current.editingSetupPresetID, current.setupPresetRenameDrafts).cancel(captured.id);
            form_.formStateDidChange();
        });
        break;
    case SetupPresetRowAction::remove:
        connect(button, &QPushButton::clicked, button, [this, captured] {
            DisplayDetailForm* form = &form_;
            form_.confirmations().request(DestructiveActionKind::deleteSetupPreset, captured.name,
                                          DestructiveConfirmationStyle::destructive, [form, captured] {
                                              form->context().facets().desk.deleteCustomSetupPreset(captured);
                                              auto& current = form->formState();
                                              ModesRenameDrafts(current.editingSetupPresetID,
                                                                current.setupPresetRenameDrafts)
                                                  .cancel(captured.id);
                                              form->formStateDidChange();
                                          });
        });
        break;
    }
    return button;
}

// Saving the displays connected now.
void SetupPresetsSectionView::addSaveRow() {
    auto& context = form_.context();
    auto& formState = form_.formState();
    auto* saveRow = new QWidget(this);
    auto* saveLayout = new QHBoxLayout(saveRow);
    saveLayout->setContentsMargins(0, 6, 0, 0);
    saveField_ = new QLineEdit(saveRow);
    saveField_->setObjectName(QStringLiteral("setup-preset-save-field"));
    saveField_->setPlaceholderText(context.text("새 데스크 구성 이름"));
    // A placeholder is gone once typing starts: the field keeps its name for screen readers.
    saveField_->setAccessibleName(context.text("새 데스크 구성 이름"));
    saveField_->setText(QString::fromStdString(formState.newSetupPresetName));
    // A chip, as the page's other buttons are.
    saveButton_ = new ChipButton(context, context.text("현재 화면 설정 저장"), ChipProminence::neutral, saveRow);
    saveButton_->setObjectName(QStringLiteral("setup-preset-save-button"));
    saveButton_->setEnabled(canSaveSetupPreset(formState.newSetupPresetName, context.state().displays.value().size()));
    connect(saveField_, &QLineEdit::textEdited, saveRow, [this](const QString& text) {
        form_.formState().newSetupPresetName = text.toStdString();
        saveButton_->setEnabled(
            canSaveSetupPreset(form_.formState().newSetupPresetName, form_.context().state().displays.value().size()));
    });
    connect(saveButton_, &QAbstractButton::clicked, saveRow, [this] {
        // Saved, the field empties and this button disables itself: the keyboard goes on in the
        // field, ready for another name, rather than nowhere. Moved before the save, so the
        // section's rebuild gives the focus to the new field.
        if (saveButton_->hasFocus()) {
            saveField_->setFocus(focusArrivedByKeyboard(*saveButton_) ? Qt::TabFocusReason : Qt::MouseFocusReason);
        }
        auto& current = form_.formState();
        form_.context().facets().desk.saveSetupPreset(current.newSetupPresetName);
        current.newSetupPresetName.clear();
        form_.formStateDidChange();
    });
    saveLayout->addWidget(saveField_, 1);
    saveLayout->addWidget(saveButton_);
    list_->addWidget(saveRow);
}

} // namespace ulvo
