/*
 * Builds three buttons in one box layout and turns it between a row and a column as the width
 * allows. The constructor only creates and connects the buttons; their texts, font and looks come
 * from render(), which has to run before they say anything and again when the language or theme
 * changes. Both render() and a resize go through arrange(), which measures the buttons as they
 * then stand.
 */
#include "Views/Panel/MenuPanelFooter.h"

#include <QBoxLayout>
#include <QPainter>
#include <QShortcut>

#include "Models/Panel/MenuPanelWindowRequests.h"
#include "Views/Components/ViewContext.h"
#include "Views/Panel/MenuPanelPaintedButton.h"

namespace ulvo {

MenuPanelFooter::MenuPanelFooter(ViewContext& context, MenuPanelWindowRequests& requests, QWidget* parent)
    : QWidget(parent), context_(context), requests_(requests) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 12);
    outer->setSpacing(10);
    buttons_ = new QBoxLayout(QBoxLayout::LeftToRight);
    outer->addLayout(buttons_);
    main_ = new MenuPanelPaintedButton(this);
    settings_ = new MenuPanelPaintedButton(this);
    quit_ = new MenuPanelPaintedButton(this);
    buttons_->addWidget(main_);
    buttons_->addWidget(settings_);
    buttons_->addWidget(quit_);
    connect(main_, &QAbstractButton::clicked, this, [this] { requests_.openMainWindow(); });
    connect(settings_, &QAbstractButton::clicked, this, [this] { requests_.openSettings(); });
    connect(quit_, &QAbstractButton::clicked, this, [this] { requests_.quit(); });
    // The design's Command-Q is Ctrl+Q here; it works while the panel has the keyboard.
    auto* quitShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    // Fires whichever child of the window has the focus, not just one of the footer's own buttons.
    quitShortcut->setContext(Qt::WindowShortcut);
    connect(quitShortcut, &QShortcut::activated, this, [this] { requests_.quit(); });
    setAutoFillBackground(false);
}

// Read from the layout itself, so there is no separate flag to keep in step with arrange().
bool MenuPanelFooter::isStacked() const {
    return buttons_->direction() == QBoxLayout::TopToBottom;
}

void MenuPanelFooter::render() {
    const int minimumHeight = 32;
    const QFont font = context_.font(FontStyle::caption, FontWeight::semibold);
    const MenuPanelPaintedButton::Look neutral{context_.color(ThemeToken::panelFill, 0.98),
                                               context_.color(ThemeToken::border, 0.72),
                                               context_.primaryLabelColor(),
                                               6,
                                               12,
                                               7,
                                               minimumHeight};
    MenuPanelPaintedButton::Look accent = neutral;
    accent.fill = context_.color(ThemeToken::accent);
    // Same colour as the fill, so the accent button shows no outline.
    accent.border = accent.fill;
    accent.text = context_.color(ThemeToken::onAccent);
    main_->setText(context_.text("Ulvo 열기"));
    main_->setLook(accent);
    settings_->setText(context_.text("설정"));
    settings_->setLook(neutral);
    quit_->setText(context_.text("Ulvo 종료"));
    quit_->setLook(neutral);
    quit_->setToolTip(context_.text("Ulvo 종료"));
    // The font goes in before arrange(), because the size hints measured there depend on it.
    for (auto* button : {main_, settings_, quit_}) button->setFont(font);
    arrange();
    update();
}

void MenuPanelFooter::arrange() {
    // 24 is the two side margins of 12, and the 16 below is the two gaps of 8. Buttons of 90, 60
    // and 90 need 256, so they fit a footer 280 wide and stack at 279.
    const int available = width() - 24;
    const int rowWidth = main_->sizeHint().width() + settings_->sizeHint().width() + quit_->sizeHint().width() + 16;
    const bool fits = width() > 0 && rowWidth <= available;
    buttons_->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    buttons_->setSpacing(fits ? 8 : 6);
    main_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto other = fits ? QSizePolicy::Fixed : QSizePolicy::Expanding;
    settings_->setSizePolicy(other, QSizePolicy::Fixed);
    quit_->setSizePolicy(other, QSizePolicy::Fixed);
}

// The size hints do not depend on the present direction, so turning the layout here cannot make it
// flip back and forth at one width.
void MenuPanelFooter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void MenuPanelFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), context_.color(ThemeToken::surface, 0.94));
    painter.setPen(QPen(context_.color(ThemeToken::border), 1));
    // Half a unit down puts the 1-wide line wholly inside the top pixel row.
    painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

} // namespace ulvo
