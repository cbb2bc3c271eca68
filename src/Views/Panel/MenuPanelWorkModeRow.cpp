#include "Views/Panel/MenuPanelWorkModeRow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <utility>
#include <QToolButton>
#include <QVBoxLayout>

#include "Models/Panel/MenuPanelModeRows.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

MenuPanelWorkModeRow::MenuPanelWorkModeRow(ViewContext& context, std::function<void()> openWorkModes,
                                           std::function<void()> requestRender, QWidget* parent)
    : QWidget(parent), context_(context), openWorkModes_(std::move(openWorkModes)),
      requestRender_(std::move(requestRender)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 8, 2, 8);
    layout->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new WrappingLabel(this);
    subtitle_ = new WrappingLabel(this);
    for (QLabel* label : {title_, subtitle_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
    button_ = new QToolButton(this);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    menu_ = new QMenu(button_);
    button_->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { (void)menu(); });
    layout->addWidget(button_, 0, Qt::AlignVCenter);
}

QMenu& MenuPanelWorkModeRow::menu() const {
    if (auto fill = std::exchange(pendingMenu_, nullptr)) fill();
    return *menu_;
}

void MenuPanelWorkModeRow::render() {
    const auto language = context_.language();
    const auto& state = context_.state();
    const auto scenes = MenuPanelModeRows::workModeList(state.customScenes.value());

    title_->setText(context_.text("작업 모드"));
    title_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    subtitle_->setText(
        QString::fromStdString(MenuPanelModeRows::workModeSubtitle(scenes, lastRequestedWorkModeID_, language)));
    subtitle_->setFont(context_.font(FontStyle::caption2, FontWeight::regular));
    QPalette subtitlePalette = subtitle_->palette();
    subtitlePalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    subtitle_->setPalette(subtitlePalette);

    const QString help = QString::fromStdString(MenuPanelModeRows::sceneSwitcherHelpText(
        state.sceneHotKeysEnabled.value(), state.sceneHotKeyBindings.value(), language));
    setToolTip(help);
    setAccessibleName(title_->text());
    setAccessibleDescription(subtitle_->text());

    button_->setText(context_.text("작업 모드 선택") + QStringLiteral(" ↕"));
    button_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    // The label carries its own up-down chevron (the style's menu arrow would be a second one) and
    // takes the scheme's primary text colour, which a styled button does not take from its palette.
    button_->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }"
                                          "QToolButton::menu-indicator { image: none; width: 0px; }")
                               .arg(context_.primaryLabelColor().name(QColor::HexArgb)));

    // Filled when the menu is next shown or asked for (see MenuPanelPresetRow::render).
    pendingMenu_ = [this, entries = MenuPanelModeRows::workModeEntries(scenes, language),
                    manage = context_.text("작업 모드 관리…")] {
        menu_->clear();
        for (const auto& entry : entries) {
            const DisplayScene scene = entry.scene;
            connect(menu_->addAction(QString::fromStdString(entry.title)), &QAction::triggered, this, [this, scene] {
                context_.facets().presets.applySceneToVisibleDisplays(scene);
                // A request, not a result: remembered whatever the store could apply.
                lastRequestedWorkModeID_ = scene.id;
                // Drawn on the next turn: the menu that holds this action is rebuilt then.
                if (requestRender_) requestRender_();
            });
        }
        menu_->addSeparator();
        connect(menu_->addAction(manage), &QAction::triggered, this, [this] {
            if (openWorkModes_) openWorkModes_();
        });
    };
}

QString MenuPanelWorkModeRow::subtitleText() const {
    return subtitle_->text();
}

} // namespace ulvo
