#include "Views/Panel/MenuPanelWorkModeRow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <utility>
#include <vector>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Panel/MenuPanelModeRows.h"
#include "Models/Presets/SoftwareColorChoiceAvailability.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

MenuPanelWorkModeRow::MenuPanelWorkModeRow(ViewContext& context, std::function<void()> openWorkModes,
                                           std::function<void()> requestRender, QWidget* parent)
    : MenuPanelChoiceRow(context, /*secondLineWraps=*/true, parent), openWorkModes_(std::move(openWorkModes)),
      requestRender_(std::move(requestRender)) {}

void MenuPanelWorkModeRow::render(std::optional<DisplayID> selectedDisplayID) {
    const auto language = context_.language();
    const auto& state = context_.state();
    const auto scenes = MenuPanelModeRows::workModeList(state.customScenes.value());

    firstLine_->setText(context_.text("작업 모드"));
    setLabelLook(*firstLine_, context_.font(FontStyle::caption, FontWeight::semibold), context_.primaryLabelColor());
    secondLine_->setText(
        QString::fromStdString(MenuPanelModeRows::workModeSubtitle(scenes, lastRequestedWorkModeID_, language)));
    setLabelLook(*secondLine_, context_.font(FontStyle::caption2, FontWeight::regular), context_.secondaryLabelColor());

    const QString help = QString::fromStdString(MenuPanelModeRows::sceneSwitcherHelpText(
        state.sceneHotKeysEnabled.value(), state.sceneHotKeyBindings.value(), language));
    setToolTip(help);
    setAccessibleName(firstLine_->text());
    setAccessibleDescription(secondLine_->text());

    setButtonText(context_.text("작업 모드 선택"));
    // A work mode writes software colour only, to every connected display: where none of them
    // takes colour tables none is offered, and the row says why as the selected display's
    // sliders do.
    std::vector<DisplayID> visible;
    for (const auto& display : state.displays.value()) visible.push_back(display.id);
    const auto unavailable = SoftwareColorChoiceAvailability::workModeUnavailableLine(
        state.softwareColorUnavailableReasons.value(), visible, selectedDisplayID, language);
    setUnavailableReason(QString::fromStdString(unavailable.value_or("")));

    // Filled when the menu is next shown or asked for (see MenuPanelChoiceRow).
    setPendingMenu([this, entries = MenuPanelModeRows::workModeEntries(scenes, language),
                    manage = context_.text("작업 모드 관리…")] {
        menu_->clear();
        for (const auto& entry : entries) {
            const DisplayScene scene = entry.scene;
            connect(menu_->addAction(withoutMnemonic(QString::fromStdString(entry.title))), &QAction::triggered, this,
                    [this, scene] {
                        context_.facets().presets.applySceneToVisibleDisplays(scene);
                        // A request, not a result: remembered whatever the store could apply.
                        lastRequestedWorkModeID_ = scene.id;
                        // Drawn on the next turn: the menu that holds this action is rebuilt then.
                        if (requestRender_) requestRender_();
                    });
        }
        menu_->addSeparator();
        connect(menu_->addAction(withoutMnemonic(manage)), &QAction::triggered, this, [this] {
            if (openWorkModes_) openWorkModes_();
        });
    });
}

QString MenuPanelWorkModeRow::subtitleText() const {
    return secondLine_->text();
}

} // namespace ulvo
