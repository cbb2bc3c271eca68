#include "Views/MainWindow/GettingStartedGuideView.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/PageScrollArea.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportSymbolView.h"
#include "Views/MainWindow/Support/SupportViewParts.h"

namespace ulvo {

GettingStartedGuideView::GettingStartedGuideView(const ViewContext& context, std::function<void()> onFinish,
                                                 QWidget* parent)
    : QWidget(parent), context_(context), onFinish_(std::move(onFinish)) {
    setObjectName(QStringLiteral("gettingStartedGuide"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll_);

    centring_ = new QWidget();
    // The guide stands on the window's background.
    centring_->setAutoFillBackground(true);
    centring_->setBackgroundRole(QPalette::Window);
    auto* centringLayout = new QVBoxLayout(centring_);
    const int padding = static_cast<int>(GettingStartedGuideMetrics::outerPadding);
    centringLayout->setContentsMargins(padding, padding, padding, padding);
    centringLayout->addStretch(1);
    card_ = makeSupportCard(context_, PanelKind::hero, GettingStartedGuideMetrics::cardPadding,
                            GettingStartedGuideMetrics::cardCornerRadius, centring_);
    card_->setMaximumWidth(static_cast<int>(GettingStartedGuideMetrics::cardMaximumWidth));
    card_->contentLayout()->setSpacing(static_cast<int>(GettingStartedGuideMetrics::stackSpacing));
    // Centred by two stretches rather than an alignment, so that the card's wrapped text is
    // measured at the width the card really gets.
    auto* centringRow = new QHBoxLayout();
    centringRow->addStretch(1);
    card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centringRow->addWidget(card_, 1000);
    centringRow->addStretch(1);
    centringLayout->addLayout(centringRow);
    centringLayout->addStretch(1);
    scroll_->setWidget(centring_);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    auto* sparkle = new SupportSymbolView(context_, "sparkles", 20, SupportSymbolView::Look::plain, card_);
    titleRow->addWidget(sparkle, 0, Qt::AlignVCenter);
    title_ = new QLabel(card_);
    titleRow->addWidget(title_, 1);
    card_->contentLayout()->addLayout(titleRow);
    summary_ = makeSupportBodyLabel(context_, QString(), context_.secondaryLabelColor(), card_);
    card_->contentLayout()->addWidget(summary_);

    buttons_ = new QWidget(card_);
    buttonLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, buttons_);
    buttonLayout_->setContentsMargins(0, 0, 0, 0);
    skip_ = new QPushButton(buttons_);
    SupportChipButton::Options finishOptions;
    finish_ = new SupportChipButton(context_, QString(), ChipProminence::accent, finishOptions, buttons_);
    connect(skip_, &QPushButton::clicked, this, [this] { finish(); });
    connect(finish_, &QAbstractButton::clicked, this, [this] { finish(); });
    card_->contentLayout()->addWidget(buttons_);

    // While the guide is shown, Escape is Skip's and Return Finish's wherever the focus is in the
    // window: Return on a tab of the bar would otherwise leave the guide without closing it, and it
    // would come back at the next start.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WindowShortcut);
    connect(cancel, &QShortcut::activated, skip_, &QPushButton::click);
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* accept = new QShortcut(QKeySequence(key), this);
        accept->setContext(Qt::WindowShortcut);
        connect(accept, &QShortcut::activated, finish_, &QAbstractButton::click);
    }
    // Tab goes from the window's bar straight to the buttons, not to the guide as a whole, which
    // cannot show a focus of its own.
    setFocusPolicy(Qt::ClickFocus);

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

GettingStartedGuideView::~GettingStartedGuideView() = default;

QAbstractButton& GettingStartedGuideView::skipButton() const {
    return *skip_;
}

QAbstractButton& GettingStartedGuideView::finishButton() const {
    return *finish_;
}

void GettingStartedGuideView::render() {
    const auto content = GettingStartedGuideContent::make(context_.language());
    title_->setText(QString::fromStdString(content.title));
    title_->setFont(context_.font(FontStyle::title3, FontWeight::semibold));
    setSupportTextColor(*title_, context_.primaryLabelColor());
    summary_->setText(QString::fromStdString(content.summary));
    summary_->setFont(context_.defaultFont());
    setSupportTextColor(*summary_, context_.secondaryLabelColor());
    skip_->setText(QString::fromStdString(content.skipTitle));
    skip_->setFont(context_.defaultFont());
    finish_->setText(QString::fromStdString(content.finishTitle));
    finish_->updateGeometry();
    setAccessibleName(QString::fromStdString(content.title));
    arrangeButtons();
}

void GettingStartedGuideView::arrangeButtons() {
    // The width the card's content gets: the window's less the guide's and the card's padding, at
    // most the card's own maximum.
    const double outer = width() > 0 ? width() : GettingStartedGuideMetrics::cardMaximumWidth;
    const double available =
        std::min(outer - 2 * GettingStartedGuideMetrics::outerPadding, GettingStartedGuideMetrics::cardMaximumWidth) -
        2 * GettingStartedGuideMetrics::cardPadding - 8;
    const double sideBySide = skip_->sizeHint().width() + buttonLayout_->spacing() + finish_->sizeHint().width();
    const auto arrangement = gettingStartedGuideButtonArrangement(available, sideBySide);
    while (buttonLayout_->count() > 0) delete buttonLayout_->takeAt(0);
    arrangement_ = arrangement;
    if (arrangement == GettingStartedGuideButtonArrangement::sideBySide) {
        buttonLayout_->setDirection(QBoxLayout::LeftToRight);
        buttonLayout_->setSpacing(6);
        buttonLayout_->addWidget(skip_);
        buttonLayout_->addStretch(1);
        buttonLayout_->addWidget(finish_);
    } else {
        buttonLayout_->setDirection(QBoxLayout::TopToBottom);
        buttonLayout_->setSpacing(static_cast<int>(GettingStartedGuideMetrics::stackedButtonSpacing));
        buttonLayout_->addWidget(finish_, 0, Qt::AlignLeft);
        buttonLayout_->addWidget(skip_, 0, Qt::AlignLeft);
    }
    // Tab takes the buttons as they stand.
    QWidget::setTabOrder(&firstButton(), &firstButton() == skip_ ? static_cast<QWidget*>(finish_) : skip_);
}

QAbstractButton& GettingStartedGuideView::firstButton() const {
    if (arrangement_ == GettingStartedGuideButtonArrangement::sideBySide) return *skip_;
    return *finish_;
}

void GettingStartedGuideView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The guide is what the window offers now: its first button takes the focus, so the keyboard
    // starts in it rather than on the bar behind it. On the next turn, after the render that showed
    // the guide has put back the focus it found.
    QPointer<GettingStartedGuideView> guide(this);
    QTimer::singleShot(0, this, [guide] {
        if (guide && guide->isVisible()) guide->firstButton().setFocus(Qt::OtherFocusReason);
    });
}

void GettingStartedGuideView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeButtons();
}

void GettingStartedGuideView::finish() {
    if (onFinish_) onFinish_();
}

} // namespace ulvo
