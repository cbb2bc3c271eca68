#include "Views/Panel/MenuPanelPresetRow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <utility>
#include <QPainter>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Panel/MenuPanelModeRows.h"
#include "Models/Presets/SoftwareColorChoiceAvailability.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

MenuPanelPresetRow::MenuPanelPresetRow(ViewContext& context, std::function<void()> openPresets, QWidget* parent)
    : MenuPanelChoiceRow(context, /*secondLineWraps=*/false, parent), openPresets_(std::move(openPresets)) {}

void MenuPanelPresetRow::render(const DisplaySnapshot& display) {
    const auto language = context_.language();
    const auto presets = MenuPanelModeRows::presetList(context_.state().customPresets.value());
    // What the display shows, as the Modes page reads it: its saved values, or the neutral ones
    // when none are saved (a first run), which make the neutral preset current.
    const ColorAdjustment saved = context_.facets().color.colorAdjustment(display.id);

    firstLine_->setText(context_.text("프리셋 · 선택한 디스플레이"));
    setLabelLook(*firstLine_, context_.font(FontStyle::caption2, FontWeight::bold), context_.secondaryLabelColor());
    // One line: a long custom name is elided rather than pushing the menu out.
    const QString current = QString::fromStdString(MenuPanelModeRows::currentPresetTitle(presets, saved, language));
    setLabelLook(*secondLine_, context_.font(FontStyle::caption, FontWeight::semibold), context_.primaryLabelColor());
    secondLine_->setToolTip(current);
    secondLine_->setProperty("fullText", current);
    secondLine_->setText(current);
    secondLine_->setMinimumWidth(0);
    secondLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    setButtonText(context_.text("프리셋 선택"));
    // A preset writes software colour only: a display without colour tables is offered none, and
    // the row says why in the words of the sliders above it.
    const auto unavailable = SoftwareColorChoiceAvailability::presetUnavailableLine(
        context_.state().softwareColorUnavailableReasons.value(), display.id, language);
    setUnavailableReason(QString::fromStdString(unavailable.value_or("")));

    // Filled when the menu is next shown or asked for: a panel that renders at every change would
    // otherwise make an action per preset each time, for a menu that is seldom opened.
    setPendingMenu([this, entries = MenuPanelModeRows::presetEntries(presets, saved, language), displayID = display.id,
                    manage = context_.text("프리셋 관리…")] {
        menu_->clear();
        for (const auto& entry : entries) {
            QAction* action = menu_->addAction(withoutMnemonic(QString::fromStdString(entry.title)));
            action->setCheckable(entry.isCurrent);
            action->setChecked(entry.isCurrent);
            action->setEnabled(!entry.isCurrent);
            const DisplayPreset preset = entry.preset;
            connect(action, &QAction::triggered, this,
                    [this, preset, displayID] { context_.facets().presets.applyPreset(preset, displayID); });
        }
        menu_->addSeparator();
        connect(menu_->addAction(withoutMnemonic(manage)), &QAction::triggered, this, [this] {
            if (openPresets_) openPresets_();
        });
    });
    setAccessibleName(firstLine_->text());
    setAccessibleDescription(current);
    update();
}

QString MenuPanelPresetRow::currentPresetText() const {
    return secondLine_->property("fullText").toString();
}

void MenuPanelPresetRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(context_.color(ThemeToken::border, 0.5), 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace ulvo
