#include "Views/MainWindow/Modes/ColorPresetsSectionView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "Views/Bridge/InterfaceText.h"
#include "Views/Components/AccessibleRole.h"
#include "Models/DisplaySnapshot.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Modes/ColorPresetRows.h"
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"
#include "Models/MainWindow/Modes/WorkModeCards.h"
#include "Models/Presets/SoftwareColorChoiceAvailability.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Modes/ModesRowButton.h"
#include "Views/MainWindow/Modes/ModesViewStyling.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// A preset row: its content between two one-point lines, strong around the applied preset and a
// faint hairline under the others.
class ColorPresetRowFrame final : public QWidget {
public:
    ColorPresetRowFrame(QColor top, QColor bottom, QWidget* parent) : QWidget(parent), top_(top), bottom_(bottom) {
        layout_ = new QHBoxLayout(this);
        layout_->setContentsMargins(0, 9, 0, 9);
        layout_->setSpacing(12);
    }
    QHBoxLayout* layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), 1), top_);
        painter.fillRect(QRect(0, height() - 1, width(), 1), bottom_);
    }

private:
    QHBoxLayout* layout_;
    QColor top_;
    QColor bottom_;
};

} // namespace

ColorPresetsSectionView::ColorPresetsSectionView(DisplayDetailForm& form, QWidget* parent)
    : QWidget(parent), form_(form) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(0);
    root->addLayout(rows_);

    const auto& state = form_.context().state();
    binding_ = std::make_unique<StoreBinding>(form_.context().mainQueue(), [this] { render(); });
    form_.context().watchEnvironment(*binding_);
    binding_->watch(state.customPresets);
    binding_->watch(state.colorAdjustments);
    binding_->watch(state.softwareColorUnavailableReasons);
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(form_.formStateRevision());
    binding_->renderNow();
}

ColorPresetsSectionView::~ColorPresetsSectionView() = default;

void ColorPresetsSectionView::beginRename(const std::string& presetID, const std::string& storedName) {
    auto& state = form_.formState();
    ModesRenameDrafts(state.editingPresetID, state.presetRenameDrafts).begin(presetID, storedName);
    form_.formStateDidChange();
}

void ColorPresetsSectionView::render() {
    // A name field that has just opened takes the keyboard focus, so the user types the name at once.
    rebuildFocusingOpenedTextField([this] { rebuild(); }, renameField_, namingField_);
}

void ColorPresetsSectionView::rebuild() {
    const FocusKeeper keepFocus(*this);
    auto& context = form_.context();
    auto& state = form_.formState();
    const DisplayID displayID = form_.displayID();
    clearModesLayout(rows_);
    applyButtons_.clear();
    namingField_ = nullptr;
    namingSave_ = nullptr;
    renameField_ = nullptr;
    renameSave_ = nullptr;
    unavailableReason_ = nullptr;

    // A preset writes software colour only: on a display without colour tables the rows cannot be
    // applied, and the line above them says why in the words of the display's sliders.
    const auto unavailable = SoftwareColorChoiceAvailability::presetUnavailableLine(
        context.state().softwareColorUnavailableReasons.value(), displayID, context.language());
    const QString unavailableReason = QString::fromStdString(unavailable.value_or(""));
    if (unavailable) {
        unavailableReason_ = makeModesWrappedLabel(this);
        unavailableReason_->setObjectName(QStringLiteral("presets-unavailable-reason"));
        styleModesLabel(*unavailableReason_, unavailableReason, context, FontStyle::caption, std::nullopt,
                        context.secondaryLabelColor());
        rows_->addWidget(unavailableReason_);
        rows_->addSpacing(8);
    }

    const QColor ink = context.color(ThemeToken::textPrimary, 0.85);
    const QColor hairline = context.color(ThemeToken::border, 0.6);
    // The colours the display shows: its saved values, or the neutral ones when none are saved.
    const auto rows = colorPresetRows(context.state().customPresets.value(),
                                      context.facets().color.colorAdjustment(displayID), context.language());
    for (const auto& row : rows) {
        auto* frame = new ColorPresetRowFrame(row.isApplied ? ink : QColor(Qt::transparent),
                                              row.isApplied ? ink : hairline, this);
        frame->setObjectName(QString::fromStdString("preset-row-" + row.preset.id));
        ModesRenameDrafts drafts(state.editingPresetID, state.presetRenameDrafts);
        if (row.isCustom && drafts.isEditing(row.preset.id)) {
            addRenameForm(*frame, *frame->layout(), row.preset);
        } else {
            addApplyRow(*frame, *frame->layout(), row, unavailableReason);
        }
        rows_->addWidget(frame);
    }
    if (state.isNamingNewPreset) addNamingRow();
}

// The rename form a custom preset's row shows instead of its name while it is renamed.
void ColorPresetsSectionView::addRenameForm(QWidget& row, QHBoxLayout& layout, const DisplayPreset& preset) {
    auto& context = form_.context();
    auto* frame = &row;
    auto& state = form_.formState();
    ModesRenameDrafts drafts(state.editingPresetID, state.presetRenameDrafts);
    auto* field = new QLineEdit(frame);
    field->setObjectName(QStringLiteral("preset-rename-field"));
    field->setPlaceholderText(context.text("프리셋 이름"));
    field->setAccessibleName(field->placeholderText());
    field->setMaximumWidth(220);
    field->setText(QString::fromStdString(drafts.text(preset.id, preset.name)));
    auto* save = new QPushButton(context.text("저장"), frame);
    auto* cancel = new QPushButton(context.text("취소"), frame);
    // Said with the preset they rename: every rename form has its own "저장" and "취소".
    const QString presetName = QString::fromStdString(preset.name);
    save->setAccessibleName(accessibleNameForItem(save->text(), presetName, context.language()));
    cancel->setAccessibleName(accessibleNameForItem(cancel->text(), presetName, context.language()));
    save->setEnabled(drafts.canCommit(preset.id, preset.name));
    connect(field, &QLineEdit::textEdited, frame, [this, preset, save](const QString& text) {
        auto& formState = form_.formState();
        ModesRenameDrafts edits(formState.editingPresetID, formState.presetRenameDrafts);
        edits.write(preset.id, text.toStdString());
        save->setEnabled(edits.canCommit(preset.id, preset.name));
    });
    connect(save, &QPushButton::clicked, frame, [this, preset] {
        auto& formState = form_.formState();
        ModesRenameDrafts edits(formState.editingPresetID, formState.presetRenameDrafts);
        if (form_.context().facets().presets.renameCustomPreset(preset, edits.text(preset.id, preset.name))) {
            edits.cancel(preset.id);
        }
        form_.formStateDidChange();
        focusPresetMenuAfterRender(preset.id);
    });
    // Only the buttons end an edit: Return in the field does nothing; Escape cancels.
    cancelOnEscape(*field, *cancel);
    connect(cancel, &QPushButton::clicked, frame, [this, preset] {
        auto& formState = form_.formState();
        ModesRenameDrafts(formState.editingPresetID, formState.presetRenameDrafts).cancel(preset.id);
        form_.formStateDidChange();
        focusPresetMenuAfterRender(preset.id);
    });
    layout.addWidget(field, 1);
    layout.addStretch(0);
    layout.addWidget(save);
    layout.addWidget(cancel);
    renameField_ = field;
    renameSave_ = save;
}

// The row's apply button (name and badge) and, for a custom preset, its "더 보기" menu.
void ColorPresetsSectionView::addApplyRow(QWidget& frameWidget, QHBoxLayout& layout, const ColorPresetRow& row,
                                          const QString& unavailableReason) {
    auto& context = form_.context();
    auto* frame = &frameWidget;
    const QColor muted = context.color(ThemeToken::textMuted);
    const bool unavailable = !unavailableReason.isEmpty();
    // A row that cannot apply is drawn in the muted colour, name included.
    const QColor nameColor = unavailable ? muted : context.primaryLabelColor();
    const DisplayPreset preset = row.preset;
    auto* apply = new ModesRowButton(ModesRowButton::Direction::horizontal, frame);
    apply->contentLayout()->setSpacing(12);
    apply->setHoverColor(context.color(ThemeToken::accentSoft, 0.5));
    auto* name = makeModesWrappedLabel(apply);
    styleModesLabel(*name, QString::fromStdString(row.name), context, FontStyle::subheadline,
                    row.isApplied ? FontWeight::semibold : FontWeight::regular, nameColor);
    auto* badge = makeModesLabel(apply);
    styleModesLabel(*badge, QString::fromStdString(row.badge), context, FontStyle::caption2,
                    row.isApplied ? FontWeight::semibold : FontWeight::regular, row.isApplied ? nameColor : muted);
    apply->contentLayout()->addWidget(name, 1);
    apply->contentLayout()->addSpacing(12);
    apply->contentLayout()->addWidget(badge, 0, Qt::AlignRight | Qt::AlignTop);
    apply->adopt(name);
    apply->adopt(badge);
    // The applied preset cannot be applied again: its button is disabled, so it is neither pressed
    // nor offered to a screen reader as something to press.
    apply->setObjectName(QString::fromStdString("preset-apply-" + row.preset.id));
    apply->setEnabled(row.isApplyEnabled && !unavailable);
    apply->setToolTip(unavailable ? unavailableReason : context.text(row.applyHelp));
    apply->setAccessibleName(QString::fromStdString(row.name + ", " + row.badge));
    apply->setAccessibleDescription(unavailableReason);
    if (row.isApplyEnabled && !unavailable) {
        connect(apply, &QAbstractButton::clicked, apply, [this, apply, preset] {
            const bool hadFocus = apply->hasFocus();
            form_.context().facets().presets.applyPreset(preset, form_.displayID());
            // The pressed button is disabled by the render that follows and cannot keep the focus.
            if (hadFocus) focusNextAfterApplyRender(preset.id);
        });
    }
    layout.addWidget(apply, 1);
    applyButtons_.push_back(apply);
    if (row.hasMenu) {
        auto* menuButton = makeModesMoreButton(
            context, QString::fromStdString(modesMoreMenuAccessibilityLabel(row.name, context.language())), frame);
        menuButton->setObjectName(QString::fromStdString("preset-more-" + preset.id));
        menuButton->setToolTip(context.text("이 사용자 프리셋의 이름을 바꾸거나 삭제합니다."));
        auto* menu = new QMenu(menuButton);
        auto* rename = menu->addAction(withoutMnemonic(context.text("수정")));
        rename->setToolTip(context.text("이 프리셋 이름을 편집합니다."));
        connect(rename, &QAction::triggered, frame, [this, preset] { beginRename(preset.id, preset.name); });
        connect(menu->addAction(withoutMnemonic(context.text("삭제…"))), &QAction::triggered, frame, [this, preset] {
            DisplayDetailForm* form = &form_;
            form_.confirmations().request(
                DestructiveActionKind::deletePreset, preset.name, DestructiveConfirmationStyle::destructive,
                [form, preset] {
                    form->context().facets().presets.deleteCustomPreset(preset);
                    auto& formState = form->formState();
                    ModesRenameDrafts(formState.editingPresetID, formState.presetRenameDrafts).cancel(preset.id);
                    form->formStateDidChange();
                });
        });
        menuButton->setMenu(menu);
        layout.addWidget(menuButton, 0, Qt::AlignTop);
    }
}

// The row that names a new preset made of the display's current values.
void ColorPresetsSectionView::addNamingRow() {
    auto& context = form_.context();
    auto& state = form_.formState();
    rows_->addSpacing(6);
    auto* naming = new QWidget(this);
    auto* layout = new QHBoxLayout(naming);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(naming);
    field->setObjectName(QStringLiteral("preset-naming-field"));
    field->setPlaceholderText(context.text("새 프리셋 이름"));
    field->setAccessibleName(field->placeholderText());
    field->setMaximumWidth(260);
    field->setText(QString::fromStdString(state.newPresetName));
    // Chips, as the page's other buttons are.
    auto* save = new ChipButton(context, context.text("현재값 저장"), ChipProminence::neutral, naming);
    save->setObjectName(QStringLiteral("preset-naming-save"));
    auto* cancel = new ChipButton(context, context.text("취소"), ChipProminence::neutral, naming);
    cancel->setObjectName(QStringLiteral("preset-naming-cancel"));
    cancel->setAccessibleName(accessibleNameForItem(cancel->text(), field->placeholderText(), context.language()));
    save->setEnabled(canSaveNewName(state.newPresetName));
    connect(field, &QLineEdit::textEdited, naming, [this, save](const QString& text) {
        form_.formState().newPresetName = text.toStdString();
        save->setEnabled(canSaveNewName(form_.formState().newPresetName));
    });
    connect(save, &QAbstractButton::clicked, naming, [this] {
        auto& formState = form_.formState();
        form_.context().facets().presets.saveCustomPreset(formState.newPresetName, form_.displayID());
        // The row closes after every save; the store's status message says what happened.
        formState.newPresetName.clear();
        formState.isNamingNewPreset = false;
        form_.formStateDidChange();
        focusAddButtonAfterRender();
    });
    // Only the buttons act: Return in the field does nothing; Escape cancels.
    cancelOnEscape(*field, *cancel);
    connect(cancel, &QAbstractButton::clicked, naming, [this] {
        auto& formState = form_.formState();
        formState.newPresetName.clear();
        formState.isNamingNewPreset = false;
        form_.formStateDidChange();
        focusAddButtonAfterRender();
    });
    // The field, as wide as it may be, and its buttons beside it, from the list's leading edge; what
    // is left of a wide column stays empty after them. Left to share it, the field stood in the middle
    // of its part, away from the list's edge, and the buttons far from it.
    layout->addWidget(field, 1);
    layout->addWidget(save);
    layout->addWidget(cancel);
    layout->addStretch(0);
    rows_->addWidget(naming);
    namingField_ = field;
    namingSave_ = save;
}

// The row's "더 보기" once the rename form has closed: the keyboard stays on the preset it renamed.
void ColorPresetsSectionView::focusPresetMenuAfterRender(const std::string& presetID) {
    const QString name = QString::fromStdString("preset-more-" + presetID);
    focusAfterRender(form_.context().mainQueue(), *this, [this, name] { return findChild<QWidget*>(name); });
}

// The control after the preset just applied once its row is drawn as applied (and its button
// disabled): the row's "더 보기", else the next preset that can be applied, else the one before, so
// the keyboard stays among the presets where the user was.
void ColorPresetsSectionView::focusNextAfterApplyRender(const std::string& presetID) {
    focusAfterRender(form_.context().mainQueue(), *this, [this, presetID]() -> QWidget* {
        if (auto* more = findChild<QWidget*>(QString::fromStdString("preset-more-" + presetID));
            more && more->isVisible())
            return more;
        const QString name = QString::fromStdString("preset-apply-" + presetID);
        const auto pressed =
            std::find_if(applyButtons_.begin(), applyButtons_.end(),
                         [&name](const ModesRowButton* button) { return button->objectName() == name; });
        if (pressed == applyButtons_.end()) return nullptr;
        const auto usable = [](const ModesRowButton* button) { return button->isEnabled() && button->isVisible(); };
        if (const auto next = std::find_if(pressed + 1, applyButtons_.end(), usable); next != applyButtons_.end())
            return *next;
        const auto before = std::find_if(std::make_reverse_iterator(pressed), applyButtons_.rend(), usable);
        return before != applyButtons_.rend() ? *before : nullptr;
    });
}

// The column header's add button once the naming row has closed: where the naming began.
void ColorPresetsSectionView::focusAddButtonAfterRender() {
    focusAfterRender(form_.context().mainQueue(), *this, [this]() -> QWidget* {
        for (QWidget* widget : form_.findChildren<QWidget*>()) {
            auto* header = dynamic_cast<DisplaySectionHeader*>(widget);
            if (header && header->target() == MainWindowTarget::modesPresets && header->isVisible())
                return header->actionButton();
        }
        return nullptr;
    });
}

} // namespace ulvo
