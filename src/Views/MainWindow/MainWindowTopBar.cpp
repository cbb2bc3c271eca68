#include "Views/MainWindow/MainWindowTopBar.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QApplication>
#include <QShortcut>
#include <QToolButton>
#include <QtMath>
#include <algorithm>

#include "Views/Bridge/InterfaceText.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/MenuToolButton.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/MainWindowRouteTab.h"

namespace ulvo {

namespace {

constexpr int topBarHeight = 56;
constexpr int topBarTopExtra = 8;
constexpr int topBarTrailingInset = 26;
// The appearance symbol's fixed size, whatever the text size.
constexpr int topBarAppearanceSymbolSize = 13;

QWidget* makeTopBarDivider(const ViewContext& context, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(10, 0, 10, 0);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedSize(1, 16);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, context.color(ThemeToken::border));
    line->setPalette(palette);
    layout->addWidget(line);
    return holder;
}

QIcon topBarSymbolIcon(std::string_view symbol, const QColor& color, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSystemSymbol(painter, symbol, QRectF(0, 0, size, size), color);
    return QIcon(pixmap);
}

} // namespace

// The gear of the settings button, centred in 32 × 32 points; only the inscribed circle takes clicks.
class MainWindowTopBar::SettingsButton final : public QAbstractButton {
public:
    SettingsButton(const ViewContext& context, QWidget* parent) : QAbstractButton(parent), context_(context) {
        setObjectName(QStringLiteral("settingsButton"));
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        // Like the page tabs: reached with Tab, not left focused by a click.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    bool hitButton(const QPoint& position) const override {
        const QPointF offset = QPointF(position) - QRectF(rect()).center();
        return std::hypot(offset.x(), offset.y()) <= width() / 2.0;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = isDown() ? context_.secondaryLabelColor() : context_.primaryLabelColor();
        const QPointF centre = QRectF(rect()).center();
        // A 14-point gear: eight teeth around a ring.
        const double outer = 7.0;
        const double inner = 5.2;
        QPainterPath gear;
        constexpr int teeth = 8;
        for (int index = 0; index < teeth * 2; ++index) {
            const double angle = index * M_PI / teeth;
            const double radius = index % 2 == 0 ? outer : inner;
            const double halfWidth = M_PI / teeth / 2;
            const QPointF first =
                centre + QPointF(std::cos(angle - halfWidth) * radius, std::sin(angle - halfWidth) * radius);
            const QPointF second =
                centre + QPointF(std::cos(angle + halfWidth) * radius, std::sin(angle + halfWidth) * radius);
            if (index == 0) {
                gear.moveTo(first);
            } else {
                gear.lineTo(first);
            }
            gear.lineTo(second);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(centre, 2.3, 2.3);
        painter.fillPath(gear.subtracted(hole), ink);
        // Focus from the keyboard: a ring round the whole button, as the page tabs draw theirs.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setPen(QPen(context_.color(ThemeToken::accent, 0.6), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    const ViewContext& context_;
};

MainWindowTopBar::MainWindowTopBar(const ViewContext& context, Handlers handlers, QWidget* parent)
    : QWidget(parent), context_(context), handlers_(std::move(handlers)) {
    setObjectName(QStringLiteral("mainWindowTopBar"));
    setFixedHeight(topBarHeight + topBarTopExtra);
    row_ = new QHBoxLayout(this);
    row_->setSpacing(0);
    row_->setContentsMargins(84 - MainWindowRouteTab::titleSideRoom(), topBarTopExtra, topBarTrailingInset, 0);

    auto* tabs = new QHBoxLayout();
    // 22 points between titles; each tab keeps room for its focus ring on both sides.
    tabs->setSpacing(22 - 2 * MainWindowRouteTab::titleSideRoom());
    for (std::size_t index = 0; index < mainWindowTaskRouteAllCases.size(); ++index) {
        auto* tab = new MainWindowRouteTab(context_, this);
        tabs_[index] = tab;
        tabs->addWidget(tab, 0, Qt::AlignVCenter);
        QObject::connect(tab, &QAbstractButton::clicked, this, [this, tab] {
            // A click that the tab's check state toggled is drawn again from the content.
            tab->setChecked(tab->content().isCurrent);
            if (tab->content().isAvailable && handlers_.selectTab) handlers_.selectTab(tab->content().target);
        });
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + index)), this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcuts_[index] = shortcut;
        QObject::connect(shortcut, &QShortcut::activated, this, [this, tab] {
            if (!tab->isEnabled()) return;
            // With the ring in the bar (a tab, the display picker, the display mode), it moves to
            // the tab of the page now shown, which tells where the keyboard is; with the focus in
            // the page that went, it goes to that tab too rather than nowhere.
            QWidget* focused = QApplication::focusWidget();
            const bool ringInTheBar = focused != nullptr && isAncestorOf(focused);
            tab->click();
            QWidget* after = QApplication::focusWidget();
            // The page that went may hand its focus to the first tab on its way out: that is a ring
            // on the tab of the page that is no longer shown.
            const bool onAnotherTab = std::find(tabs_.begin(), tabs_.end(), after) != tabs_.end() && after != tab;
            if (ringInTheBar || onAnotherTab || !after || !after->isVisible()) tab->setFocus(Qt::ShortcutFocusReason);
        });
    }
    row_->addLayout(tabs);
    row_->addSpacing(16);
    row_->addStretch(1);

    displayPicker_ = new MenuToolButton(this);
    displayPicker_->setObjectName(QStringLiteral("displayPicker"));
    displayPicker_->setAutoRaise(true);
    displayPicker_->setPopupMode(QToolButton::InstantPopup);
    displayPicker_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    displayMenu_ = new QMenu(displayPicker_);
    QObject::connect(displayMenu_, &QMenu::aboutToShow, this, [this] { rebuildMenusIfStale(); });
    displayPicker_->setMenu(displayMenu_);
    row_->addWidget(displayPicker_, 0, Qt::AlignVCenter);

    updateDivider_ = makeTopBarDivider(context_, this);
    updateDivider_->hide();
    row_->addWidget(updateDivider_, 0, Qt::AlignVCenter);
    // The update pill goes here (index of the divider + 1).
    row_->addWidget(makeTopBarDivider(context_, this), 0, Qt::AlignVCenter);

    auto* utilities = new QHBoxLayout();
    utilities->setSpacing(10);
    appearanceButton_ = new QToolButton(this);
    appearanceButton_->setObjectName(QStringLiteral("appearanceButton"));
    appearanceButton_->setAutoRaise(true);
    appearanceButton_->setPopupMode(QToolButton::InstantPopup);
    appearanceButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    appearanceButton_->setMinimumHeight(32);
    appearanceMenu_ = new QMenu(appearanceButton_);
    QObject::connect(appearanceMenu_, &QMenu::aboutToShow, this, [this] { rebuildMenusIfStale(); });
    appearanceButton_->setMenu(appearanceMenu_);
    utilities->addWidget(appearanceButton_, 0, Qt::AlignVCenter);
    settingsButton_ = new SettingsButton(context_, this);
    QObject::connect(settingsButton_, &QAbstractButton::clicked, this, [this] {
        if (handlers_.openSettings) handlers_.openSettings();
    });
    utilities->addWidget(settingsButton_, 0, Qt::AlignVCenter);
    row_->addLayout(utilities);
}

MainWindowTopBar::~MainWindowTopBar() = default;

MainWindowRouteTab& MainWindowTopBar::tab(MainWindowTaskRoute route) const {
    return *tabs_[static_cast<std::size_t>(route)];
}

QShortcut& MainWindowTopBar::shortcut(MainWindowTaskRoute route) const {
    return *shortcuts_[static_cast<std::size_t>(route)];
}

QAbstractButton& MainWindowTopBar::settingsButton() const {
    return *settingsButton_;
}

double MainWindowTopBar::leadingInset() const {
    return row_->contentsMargins().left() + MainWindowRouteTab::titleSideRoom();
}

void MainWindowTopBar::setUpdatePill(QWidget* pill) {
    if (updatePill_) {
        updatePill_->removeEventFilter(this);
        delete updatePill_;
    }
    updatePill_ = pill;
    if (!pill) {
        updateDivider_->hide();
        return;
    }
    pill->setParent(this);
    row_->insertWidget(row_->indexOf(updateDivider_) + 1, pill, 0, Qt::AlignVCenter);
    pill->installEventFilter(this);
    updateDivider_->setVisible(pill->isVisibleTo(this));
}

bool MainWindowTopBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == updatePill_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        updateDivider_->setVisible(event->type() == QEvent::ShowToParent);
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindowTopBar::setContent(const MainWindowTopBarContent& content) {
    const bool menusChanged = content.displayPickerItems != content_.displayPickerItems ||
                              content.appearanceItems != content_.appearanceItems ||
                              content.appearanceDetail != content_.appearanceDetail;
    content_ = content;
    QMargins margins = row_->contentsMargins();
    // The first title, not its tab, starts at the inset.
    margins.setLeft(static_cast<int>(content.leadingInset) - MainWindowRouteTab::titleSideRoom());
    row_->setContentsMargins(margins);
    for (std::size_t index = 0; index < tabs_.size() && index < content.tabs.size(); ++index) {
        tabs_[index]->setContent(content.tabs[index]);
    }

    // The picker keeps its whole label: the bar's minimum width, and so the window's, grows with it.
    displayPicker_->setFont(context_.font(FontStyle::subheadline));
    displayPicker_->setText(withoutMnemonic(QString::fromStdString(content.displayPickerTitle)));
    // Read as what it chooses, with the display chosen now as its value.
    setAccessiblePicker(*displayPicker_, context_.text("디스플레이 선택"),
                        QString::fromStdString(content.displayPickerTitle));

    // Drawn in the primary style; the style sheet that hides the menu arrow also sets the ink.
    const QString ink = context_.primaryLabelColor().name();
    // Setting a style sheet polishes the button again even when the sheet is the same.
    if (ink != appearanceInk_) {
        appearanceInk_ = ink;
        appearanceButton_->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; } QToolButton::menu-indicator { image: none; width: 0; }")
                .arg(ink));
    }
    // A style sheet leaves the button on the application's default (light) palette rather than
    // the window's, and the panel drawn while the pointer is over it or its menu is open takes
    // its colours from there: a white box on the dark bar. It takes the window's palette.
    appearanceButton_->setPalette(context_.windowPalette());
    QPalette pickerPalette = displayPicker_->palette();
    pickerPalette.setColor(QPalette::ButtonText, context_.primaryLabelColor());
    displayPicker_->setPalette(pickerPalette);
    appearanceButton_->setText(withoutMnemonic(QString::fromStdString(content.appearanceLabel)));
    appearanceButton_->setFont(context_.font(FontStyle::caption, FontWeight::medium));
    // Painted again only when its symbol or ink changed.
    const QString iconKey = QString::fromStdString(content.appearanceSymbol) + u' ' + ink;
    if (iconKey != appearanceIconKey_) {
        appearanceIconKey_ = iconKey;
        appearanceButton_->setIcon(
            topBarSymbolIcon(content.appearanceSymbol, context_.primaryLabelColor(), topBarAppearanceSymbolSize));
    }
    appearanceButton_->setIconSize(QSize(topBarAppearanceSymbolSize, topBarAppearanceSymbolSize));
    const QString appearanceName = context_.text("화면 모드");
    appearanceButton_->setToolTip(appearanceName);
    appearanceButton_->setAccessibleName(appearanceName);
    appearanceButton_->setAccessibleDescription(QString::fromStdString(content.appearanceLabel));

    const QString settingsName = context_.text("설정 열기");
    settingsButton_->setAccessibleName(settingsName);
    settingsButton_->setToolTip(context_.text("설정 창을 엽니다. 내보내기와 가져오기는 설정 창 안에 있습니다."));
    settingsButton_->update();

    // The menus are filled when one of them opens: nobody sees them before, and filling them
    // (every appearance's symbol painted) cost the first window for nothing.
    if (menusChanged) menusStale_ = true;
    // A new text size, language or display name changes the width the row needs.
    reportMinimumWidth();
}

QMenu& MainWindowTopBar::displayMenu() const {
    rebuildMenusIfStale();
    return *displayMenu_;
}

QMenu& MainWindowTopBar::appearanceMenu() const {
    rebuildMenusIfStale();
    return *appearanceMenu_;
}

void MainWindowTopBar::rebuildMenusIfStale() const {
    if (!menusStale_) return;
    menusStale_ = false;
    const_cast<MainWindowTopBar*>(this)->rebuildMenus();
}

bool MainWindowTopBar::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The update pill coming or going lays the row out again; a new content is reported at once.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) reportMinimumWidth();
    return handled;
}

void MainWindowTopBar::reportMinimumWidth() {
    const int needed = minimumSizeHint().width();
    if (needed == reportedMinimumWidth_) return;
    reportedMinimumWidth_ = needed;
    if (handlers_.minimumWidthChanged) handlers_.minimumWidthChanged(needed);
}

void MainWindowTopBar::rebuildMenus() {
    displayMenu_->clear();
    // No entry is marked: the picker's own label already names the display shown.
    for (const auto& item : content_.displayPickerItems) {
        const DisplayID displayID = item.displayID;
        QAction* action = displayMenu_->addAction(withoutMnemonic(QString::fromStdString(item.title)));
        QObject::connect(action, &QAction::triggered, this, [this, displayID] {
            if (handlers_.selectDisplay) handlers_.selectDisplay(displayID);
        });
    }

    appearanceMenu_->clear();
    auto* group = new QActionGroup(appearanceMenu_);
    group->setExclusive(true);
    for (const auto& item : content_.appearanceItems) {
        QAction* action = appearanceMenu_->addAction(
            topBarSymbolIcon(item.symbol, context_.primaryLabelColor(), topBarAppearanceSymbolSize),
            withoutMnemonic(QString::fromStdString(item.label)));
        action->setCheckable(true);
        action->setChecked(item.isSelected);
        action->setActionGroup(group);
        const Appearance appearance = item.appearance;
        QObject::connect(action, &QAction::triggered, this, [this, appearance] {
            if (handlers_.selectAppearance) handlers_.selectAppearance(appearance);
        });
    }
    appearanceMenu_->addSeparator();
    QAction* detail = appearanceMenu_->addAction(withoutMnemonic(QString::fromStdString(content_.appearanceDetail)));
    detail->setEnabled(false);
}

} // namespace ulvo
