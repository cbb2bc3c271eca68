#include "Views/Panel/MenuPanelHeaderView.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Panel/MenuPanelHeader.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/ViewContext.h"
#include "Views/Panel/MenuPanelDisplayNameLabel.h"
#include "Views/Panel/MenuPanelSymbol.h"

namespace ulvo {

namespace {

// The menu marks the selected display with the drawn check mark; the other entries get an empty
// icon of the same size so that every name starts at the same place.
QIcon menuPanelDisplayMenuIcon(bool selected, const QColor& color) {
    constexpr int side = 14;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (selected) {
        MenuPanelSymbol symbol(MenuPanelSymbol::Shape::checkmark, side);
        symbol.setColor(color);
        symbol.resize(side, side);
        symbol.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return QIcon(pixmap);
}

} // namespace

void menuPanelRefreshDisplays(ViewContext& context) {
    // The store's refresh entry reads the screen names now and starts the full refresh with them.
    context.facets().displays.refresh(RefreshIntent::explicitUserRefresh);
}

MenuPanelHeaderView::MenuPanelHeaderView(ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 10);
    layout->setSpacing(8);

    // A fixed 13-point symbol (it does not follow the text size) in a 28 by 22 tile.
    icon_ = new MenuPanelSymbol(MenuPanelSymbol::Shape::display, 13, this);
    icon_->setFixedSize(28, 22);
    layout->addWidget(icon_, 0, Qt::AlignVCenter);

    menuLabel_ = new QWidget(this);
    // Drawn here from a name and a chevron, it acts as a button that opens the display menu.
    setAccessibleRole(*menuLabel_, AccessibleRole::menuButton);
    auto* menuLayout = new QHBoxLayout(menuLabel_);
    // The focus ring is drawn inside the button's edges: the name and the chevron keep clear of it.
    menuLayout->setContentsMargins(focusRingContentRoom, focusRingClearance, focusRingContentRoom, focusRingClearance);
    menuLayout->setSpacing(4);
    name_ = new MenuPanelDisplayNameLabel(menuLabel_);
    menuLayout->addWidget(name_);
    // Of a fixed size, whatever the text size: it marks the name as a menu and has no words to read.
    chevron_ = new MenuPanelSymbol(MenuPanelSymbol::Shape::upDownChevron, 9, menuLabel_);
    menuLayout->addWidget(chevron_, 0, Qt::AlignVCenter);
    menuLabel_->installEventFilter(this);
    name_->installEventFilter(this);
    // The label is as wide as its name needs, so the chevron follows the name's last letter; the
    // free space after it takes what is left, at least 8 points before the refresh button
    // however long the name.
    layout->addWidget(menuLabel_, 0, Qt::AlignVCenter);
    layout->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));

    refresh_ = new MenuPanelSymbolButton(MenuPanelSymbol::Shape::refresh, 15, this);
    connect(refresh_, &QAbstractButton::clicked, this, [this] { menuPanelRefreshDisplays(context_); });
    layout->addWidget(refresh_, 0, Qt::AlignVCenter);

    menu_ = new QMenu(this);
    // The mark takes the menu's own text colour as the menu is shown: the menu is drawn in its
    // window's palette (given it as it opens), which need not match the panel's own text colour
    // (the dark panel's near-white mark had vanished on a light menu).
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        const QColor markColor = window()->palette().color(QPalette::Active, QPalette::Text);
        for (QAction* action : menu_->actions())
            action->setIcon(menuPanelDisplayMenuIcon(action->data().toBool(), markColor));
    });
}

void MenuPanelHeaderView::render() {
    const DisplayStoreDisplayOperations& store = context_.facets().displays;
    const auto& state = context_.state();
    const auto header =
        MenuPanelHeader::make(state.displays.value(), store.selectedDisplay(), state.selectedDisplayID.value(),
                              [&store](const DisplaySnapshot& display) { return store.displayLabel(display); });

    icon_->setShape(header.screenIcon == MenuPanelHeader::ScreenIcon::builtInDisplay ? MenuPanelSymbol::Shape::laptop
                                                                                     : MenuPanelSymbol::Shape::display);
    icon_->setColor(context_.color(ThemeToken::accentText));
    icon_->setBackdrop(context_.color(ThemeToken::accentSoft, 0.5, 0.72), 7);

    const QString name = QString::fromStdString(header.selectedName);
    name_->setText(name);
    name_->setFont(context_.font(FontStyle::headline, FontWeight::semibold));
    QPalette palette = name_->palette();
    palette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    name_->setPalette(palette);
    chevron_->setColor(context_.primaryLabelColor());

    showsMenu_ = header.showsMenu();
    // As a menu's label the name keeps to two lines; as plain text it takes all it needs.
    name_->setMaximumLines(showsMenu_ ? 2 : 0);
    chevron_->setVisible(showsMenu_);
    menuLabel_->setCursor(showsMenu_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    menuLabel_->setFocusPolicy(showsMenu_ ? Qt::StrongFocus : Qt::NoFocus);
    if (showsMenu_) {
        menuLabel_->setToolTip(context_.text("다른 디스플레이 선택"));
        setAccessiblePicker(*menuLabel_, context_.text("디스플레이 선택"), name);
    } else {
        menuLabel_->setToolTip({});
        setAccessiblePicker(*menuLabel_, name, {});
    }

    menu_->clear();
    const QColor markColor = window()->palette().color(QPalette::Active, QPalette::Text);
    for (const auto& item : header.menuItems) {
        QAction* action = menu_->addAction(menuPanelDisplayMenuIcon(item.checked, markColor),
                                           withoutMnemonic(QString::fromStdString(item.label)));
        action->setData(item.checked);
        action->setIconVisibleInMenu(true);
        const DisplayID id = item.displayID;
        connect(action, &QAction::triggered, this, [this, id] { context_.facets().displays.setSelectedDisplayID(id); });
    }

    refresh_->setColor(context_.secondaryLabelColor());
    refresh_->setToolTip(context_.text("디스플레이 다시 검색"));
    refresh_->setAccessibleName(context_.text("디스플레이 다시 검색"));
    update();
}

QString MenuPanelHeaderView::displayName() const {
    return name_->text();
}

bool MenuPanelHeaderView::showsDisplayMenu() const {
    return showsMenu_;
}

void MenuPanelHeaderView::popUpDisplayMenu() {
    if (!showsMenu_) return;
    menu_->popup(menuLabel_->mapToGlobal(QPoint(0, menuLabel_->height())));
}

bool MenuPanelHeaderView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == menuLabel_ || watched == name_) && showsMenu_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            popUpDisplayMenu();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
                popUpDisplayMenu();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MenuPanelHeaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(context_.color(ThemeToken::border, 0.58), 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace ulvo
