/*
 * Builds the bottom bar once and refills it on each render. The constructor creates the label and
 * both chip buttons empty and wires their clicks to the two callbacks; render() supplies the
 * texts, the label's style and the enabled state. The buttons share one box, so the fit layout
 * places them as a single item and they stay beside each other even when they drop below the
 * reminder.
 */
#include "Views/Settings/Import/SettingsImportFooter.h"

#include <QHBoxLayout>

#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportFitLayout.h"
#include "Views/Settings/Import/SettingsImportStyle.h"

namespace ulvo {

SettingsImportFooter::SettingsImportFooter(const ViewContext& context, std::function<void()> onCancel,
                                           std::function<void()> onImport, QWidget* parent)
    : QWidget(parent), context_(context) {
    layout_ = new SettingsImportFitLayout(12, 8, SettingsImportFitLayout::RowAlignment::center, this);
    reminder_ = makeSettingsImportLabel(this);
    auto* buttons = new QWidget(this);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    cancel_ = new ChipButton(context_, QString(), ChipProminence::neutral, buttons);
    import_ = new ChipButton(context_, QString(), ChipProminence::accent, buttons);
    buttonRow->addWidget(cancel_);
    buttonRow->addWidget(import_);
    layout_->addFitWidget(reminder_, SettingsImportFitLayout::Role::fills);
    layout_->addFitWidget(buttons, SettingsImportFitLayout::Role::natural);

    // Neither callback is tested before the call, and an empty std::function throws when called,
    // so both must be supplied.
    connect(cancel_, &QAbstractButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    connect(import_, &QAbstractButton::clicked, this, [onImport = std::move(onImport)] { onImport(); });
}

SettingsImportFooter::~SettingsImportFooter() = default;

bool SettingsImportFooter::isOneRow() const {
    return layout_->fitsInRow(width());
}

void SettingsImportFooter::render(bool canConfirm) {
    reminder_->setText(context_.text("가져오기 전까지 화면에는 아무것도 적용되지 않습니다."));
    styleSettingsImportLabel(*reminder_, context_, FontStyle::caption, FontWeight::semibold, true);
    cancel_->setText(context_.text("취소"));
    import_->setText(context_.text("가져오기"));
    import_->setEnabled(canConfirm);
    // New texts and fonts change the sizes that decide between one row and two, so the layout has
    // to measure again.
    layout_->invalidate();
}

} // namespace ulvo
