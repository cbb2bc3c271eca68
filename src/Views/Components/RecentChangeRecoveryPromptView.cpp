#include "Views/Components/RecentChangeRecoveryPromptView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>
#include <QEvent>
#include <QFontMetricsF>
#include <QResizeEvent>
#include <chrono>
#include <cmath>

#include "Models/Components/RecentChangeRecoveryPromptContent.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/ComponentSymbols.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// The card's rounded background: the surface with a warning-tinted outline when expanded, a
// faint panel fill when condensed.
class RecoveryPromptCard final : public QWidget {
public:
    RecoveryPromptCard(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {}
    bool expanded = true;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor fill =
            expanded ? context_.color(ThemeToken::surface) : context_.color(ThemeToken::panelFill, 0.42, 0.54);
        // The faint condensed fill lies on the window's own background: whatever is behind the
        // card never shows through it, in either appearance.
        painter.setPen(Qt::NoPen);
        painter.setBrush(context_.color(ThemeToken::background));
        painter.drawRoundedRect(shape, 12, 12);
        const QPen line(context_.color(ThemeToken::warning, expanded ? 0.30 : 0.24), 1);
        if (expanded) {
            // The expanded card's line lies behind its surface: only its outer half shows, a soft
            // edge around the card rather than a frame over it.
            painter.setPen(line);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(shape, 12, 12);
            painter.setPen(Qt::NoPen);
        } else {
            painter.setPen(line);
        }
        painter.setBrush(fill);
        painter.drawRoundedRect(shape, 12, 12);
    }

private:
    const ViewContext& context_;
};

// The countdown in a capsule.
class RecoveryCountdownPill final : public QLabel {
public:
    RecoveryCountdownPill(const ViewContext& context, QWidget* parent) : QLabel(parent), context_(context) {
        setContentsMargins(7, 3, 7, 3);
        setTextFormat(Qt::PlainText);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing, true);
            const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            const double radius = shape.height() / 2;
            painter.setPen(QPen(context_.color(ThemeToken::warning, 0.26), 1));
            painter.setBrush(context_.color(ThemeToken::panelFill, 0.62));
            painter.drawRoundedRect(shape, radius, radius);
        }
        QLabel::paintEvent(event);
    }

private:
    const ViewContext& context_;
};

// One line of text, cut in the middle to the label's own width, so a long display name never
// wraps or pushes the card wider.
class MiddleElidedLabel final : public QLabel {
public:
    explicit MiddleElidedLabel(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setFullText(const QString& text) {
        fullText_ = text;
        setToolTip(text);
        elide();
    }
    const QString& fullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) elide();
    }

private:
    void elide() {
        // Cut further while the whole advances of the machine's fonts still exceed the width.
        const QFontMetrics metrics(font());
        QString shown = metrics.elidedText(fullText_, Qt::ElideMiddle, std::max(0, width()));
        for (int room = width() - 1; room > 0 && metrics.horizontalAdvance(shown) > width(); --room) {
            shown = metrics.elidedText(fullText_, Qt::ElideMiddle, room);
        }
        if (shown != text()) setText(shown);
    }
    QString fullText_;
};

// The arrow turning back inside a filled circle, in the warning colour.
class RecoveryPromptIcon final : public QWidget {
public:
    RecoveryPromptIcon(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintComponentSymbol(painter, "arrow.uturn.backward.circle.fill", QRectF(rect()),
                             context_.color(ThemeToken::warning));
    }

private:
    const ViewContext& context_;
};

// The width a row of `widgets` would like, with `spacing` between them: the fitting choice
// takes the row when this fits the offered width.
int recoveryPromptIdealRowWidth(std::initializer_list<const QWidget*> widgets, int spacing) {
    int width = 0;
    int shown = 0;
    for (const QWidget* widget : widgets) {
        if (widget == nullptr || widget->isHidden()) continue;
        width += widget->sizeHint().width();
        ++shown;
    }
    return width + spacing * std::max(0, shown - 1);
}

// The width a label's text needs on one line.
int recoveryPromptTextWidth(const QLabel* label) {
    if (label == nullptr || label->isHidden() || label->text().isEmpty()) return 0;
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) + label->contentsMargins().left() +
           label->contentsMargins().right() + 2;
}

} // namespace

RecentChangeRecoveryPromptView::RecentChangeRecoveryPromptView(const ViewContext& context, bool compact,
                                                               std::function<Date()> now, QWidget* parent)
    : QWidget(parent), context_(context), compact_(compact), now_(std::move(now)) {
    if (!now_) now_ = [] { return std::chrono::system_clock::now(); };
    setObjectName("recentChangeRecoveryPrompt");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new RecoveryPromptCard(context, this);
    outer->addWidget(card_);
    cardLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, card_);

    // Expanded copy: icon, then header (with the pill), title, message and target summary.
    copy_ = new QWidget(card_);
    auto* copyRow = new QHBoxLayout(copy_);
    copyRow->setContentsMargins(0, 0, 0, 0);
    copyRow->setSpacing(compact ? 8 : 10);
    expandedIcon_ = new RecoveryPromptIcon(context, copy_);
    const int iconSide = compact ? 17 : 22;
    expandedIcon_->setFixedSize(iconSide, iconSide);
    auto* iconColumn = new QVBoxLayout();
    iconColumn->setContentsMargins(0, compact ? 1 : 0, 0, 0);
    iconColumn->addWidget(expandedIcon_);
    iconColumn->addStretch(1);
    copyRow->addLayout(iconColumn);
    auto* textColumn = new QVBoxLayout();
    textColumn->setSpacing(compact ? 3 : 5);
    headerRow_ = new QWidget(copy_);
    headerLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, headerRow_);
    headerLayout_->setContentsMargins(0, 0, 0, 0);
    header_ = new QLabel(headerRow_);
    header_->setTextFormat(Qt::PlainText);
    countdown_ = new RecoveryCountdownPill(context, headerRow_);
    headerLayout_->addWidget(header_);
    headerLayout_->addWidget(countdown_);
    headerLayout_->addStretch(1);
    textColumn->addWidget(headerRow_);
    title_ = new WrappingLabel(copy_);
    message_ = new WrappingLabel(copy_);
    for (QLabel* label : {title_, message_}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        textColumn->addWidget(label);
    }
    summary_ = nullptr;
    if (!compact) {
        summary_ = new MiddleElidedLabel(copy_);
        textColumn->addWidget(summary_);
    }
    copyRow->addLayout(textColumn, 1);

    // Condensed copy: the icon at the text's size and one line.
    condensedCopy_ = new QWidget(card_);
    auto* condensedRow = new QHBoxLayout(condensedCopy_);
    condensedRow->setContentsMargins(0, 0, 0, 0);
    condensedRow->setSpacing(6);
    condensedIcon_ = new RecoveryPromptIcon(context, condensedCopy_);
    condensedRow->addWidget(condensedIcon_, 0, Qt::AlignVCenter);
    condensedTitle_ = new WrappingLabel(condensedCopy_);
    condensedTitle_->setWordWrap(true);
    condensedTitle_->setTextFormat(Qt::PlainText);
    condensedRow->addWidget(condensedTitle_, 1);

    actions_ = new QWidget(card_);
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(compact ? 6 : 8);
    undo_ = new QPushButton(actions_);
    keep_ = new QPushButton(actions_);
    keep_->setFlat(true);
    actionRow->addWidget(undo_);
    actionRow->addWidget(keep_);
    actionRow->addStretch(0);

    cardLayout_->addWidget(copy_, 1);
    cardLayout_->addWidget(condensedCopy_, 1);
    cardLayout_->addSpacing(6);
    cardLayout_->addWidget(actions_, 0);

    connect(undo_, &QPushButton::clicked, this, [this] {
        if (!shown_) return;
        leaveFocusBeforeTheCard(true);
        context_.facets().recentChanges.undoRecentChangeRecoveryPrompt(shown_->id);
    });
    connect(keep_, &QPushButton::clicked, this, [this] {
        if (!shown_) return;
        leaveFocusBeforeTheCard(false);
        context_.facets().recentChanges.clearRecentChangeRecoveryPrompt(shown_->id);
    });

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    binding_->watch(context.state().recentChangeRecoveryPrompt);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

void RecentChangeRecoveryPromptView::setAnswerFocusReturn(AnswerFocusReturn focusReturn) {
    answerFocusReturn_ = std::move(focusReturn);
}

void RecentChangeRecoveryPromptView::leaveFocusBeforeTheCard(bool undoing) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused)) return;
    // The user came to the card from the change it offers to undo: the keyboard goes back to the
    // control that made it (the resolution chosen), not to whatever is drawn last on the page.
    if (answerFocusReturn_ && shown_) {
        QWidget* origin = answerFocusReturn_(*shown_, undoing);
        if (origin && origin->window() == window() && origin->isVisible() && origin->isEnabled() &&
            origin->focusPolicy() != Qt::NoFocus) {
            origin->setFocus(Qt::OtherFocusReason);
            scrollFocusedControlIntoView(*origin);
            return;
        }
    }
    // The card goes with its answer. Left to Qt, the focus would pass to the control after it in
    // the order the controls were made (the window's bar, for a bar made before its page), which
    // the user never looked at: it goes back to the control drawn just before the card instead,
    // where the user came from.
    const auto order = tabStopsAsDrawn(*window());
    const auto inCard = [this](QWidget* control) { return isAncestorOf(control); };
    const auto first = std::find_if(order.begin(), order.end(), inCard);
    if (first == order.end()) return;
    const auto at = static_cast<std::size_t>(first - order.begin());
    for (std::size_t step = 1; step < order.size(); ++step) {
        QWidget* previous = order[(at + order.size() - step) % order.size()];
        if (inCard(previous)) continue;
        previous->setFocus(Qt::BacktabFocusReason);
        scrollFocusedControlIntoView(*previous);
        return;
    }
}

RecentChangeRecoveryPromptView::~RecentChangeRecoveryPromptView() {
    cancelRedraw();
}

bool RecentChangeRecoveryPromptView::isShowingExpandedCard() const {
    return shown_ && showsExpanded_;
}

bool RecentChangeRecoveryPromptView::isShowingCondensedCard() const {
    return shown_ && !showsExpanded_;
}

void RecentChangeRecoveryPromptView::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    render();
}

void RecentChangeRecoveryPromptView::setDisplayConfigurationPromptsOnly(bool only) {
    if (only == configurationPromptsOnly_) return;
    configurationPromptsOnly_ = only;
    render();
}

bool RecentChangeRecoveryPromptView::usesRowLayout() const {
    return cardLayout_->direction() == QBoxLayout::LeftToRight;
}

void RecentChangeRecoveryPromptView::cancelRedraw() {
    if (redrawTask_) redrawTask_->cancel();
    redrawTask_.reset();
}

void RecentChangeRecoveryPromptView::scheduleRedraw(const RecentChangeRecoveryPrompt& prompt, Date now) {
    cancelRedraw();
    const Date next = recentChangePromptNextRedraw(prompt.createdAt, now);
    const double seconds = std::max(0.0, std::chrono::duration<double>(next - now).count());
    redrawTask_ = context_.mainQueue().postAfter(seconds, [this] {
        redrawTask_.reset();
        render();
    });
}

void RecentChangeRecoveryPromptView::render() {
    const auto& prompt = context_.state().recentChangeRecoveryPrompt.value();
    const bool carried = prompt && (!configurationPromptsOnly_ || prompt->undoesDisplayConfiguration);
    shown_ = active_ && carried ? prompt : std::nullopt;
    if (!shown_) {
        cancelRedraw();
        showsExpanded_ = false;
        setVisible(false);
        // Screen readers list hidden controls too: the buttons keep their names in the interface
        // language, and nothing of a prompt that went is left to be read.
        undo_->setText(context_.text("되돌리기"));
        undo_->setToolTip({});
        keep_->setText(context_.text("이 설정 유지"));
        keep_->setAccessibleName(keep_->text());
        keep_->setToolTip(context_.text("알림만 닫습니다. 되돌리기 기록은 복구 화면에 남아 있습니다."));
        countdown_->setAccessibleName({});
        card_->setAccessibleName({});
        for (QLabel* label : {header_, countdown_, title_, message_, condensedTitle_}) label->clear();
        return;
    }
    const Date now = now_();
    const auto content = RecentChangeRecoveryPromptContent::make(*prompt, now, compact_, context_.language());
    // The store alone condenses the card, 8 s after it published it, wherever the pointer is.
    const bool expanded = content.isExpanded;
    showsExpanded_ = expanded;
    static_cast<RecoveryPromptCard*>(card_)->expanded = expanded;

    const QColor secondary = context_.secondaryLabelColor();
    const auto paint = [](QLabel* label, const QColor& color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    header_->setText(QString::fromStdString(content.header));
    header_->setFont(context_.font(compact_ ? FontStyle::caption : FontStyle::subheadline, FontWeight::semibold));
    paint(header_, context_.primaryLabelColor());
    countdown_->setText(QString::fromStdString(content.countdownText));
    countdown_->setAccessibleName(QString::fromStdString(content.countdownAccessibilityLabel));
    countdown_->setFont(context_.font(FontStyle::caption2, FontWeight::semibold));
    paint(countdown_, context_.color(ThemeToken::warning));
    const FontStyle titleStyle = compact_ ? FontStyle::caption : FontStyle::callout;
    title_->setText(QString::fromStdString(content.title));
    title_->setFont(context_.font(titleStyle, FontWeight::semibold));
    paint(title_, context_.primaryLabelColor());
    message_->setText(QString::fromStdString(content.message));
    message_->setFont(context_.font(compact_ ? FontStyle::caption2 : FontStyle::caption));
    paint(message_, secondary);
    if (summary_ != nullptr) {
        summary_->setFont(context_.font(FontStyle::caption2, FontWeight::medium));
        paint(summary_, secondary);
        static_cast<MiddleElidedLabel*>(summary_)->setFullText(
            QString::fromStdString(content.targetSummary.value_or("")));
    }
    condensedTitle_->setText(QString::fromStdString(content.condensedTitle));
    condensedTitle_->setFont(context_.font(titleStyle, FontWeight::semibold));
    paint(condensedTitle_, context_.primaryLabelColor());
    const int condensedIconSide = static_cast<int>(std::round(QFontMetricsF(context_.defaultFont()).height()));
    condensedIcon_->setFixedSize(condensedIconSide, condensedIconSide);

    undo_->setText(QString::fromStdString(content.undoTitle));
    undo_->setToolTip(QString::fromStdString(content.undoHelp));
    keep_->setText(QString::fromStdString(content.keepTitle));
    keep_->setAccessibleName(QString::fromStdString(content.keepTitle));
    keep_->setToolTip(QString::fromStdString(content.keepHelp));
    const int buttonHeight = static_cast<int>(std::ceil(context_.buttonMinimumHeight()));
    for (QPushButton* button : {undo_, keep_}) {
        button->setFont(context_.defaultFont());
        button->setMinimumHeight(buttonHeight);
        // "Keep This Setting" is flat: the style gives its title only a few pixels beside it, and
        // the focus ring sat almost on its first and last letters.
        const int title = static_cast<int>(std::ceil(QFontMetricsF(button->font()).horizontalAdvance(button->text())));
        button->setMinimumWidth(title + 2 * (focusRingContentRoom + 1));
    }

    copy_->setVisible(expanded);
    condensedCopy_->setVisible(!expanded);
    const int vertical = expanded ? (compact_ ? 8 : 11) : (compact_ ? 7 : 9);
    const int horizontal = expanded ? (compact_ ? 10 : 13) : (compact_ ? 9 : 12);
    cardLayout_->setContentsMargins(horizontal, vertical, horizontal, vertical);
    card_->setAccessibleName(QString::fromStdString(expanded ? content.header : content.condensedTitle));

    setVisible(true);
    chooseArrangement();
    card_->update();
    if (raisedPromptID_ != prompt->id) {
        raisedPromptID_ = prompt->id;
        // Only the window the user is working in comes up: another window of Ulvo that also
        // carries the card stays where the user left it.
        QWidget* top = window();
        if (top != this && top->isVisible() && top->isActiveWindow()) {
            raise();
            top->raise();
        }
    }
    if (expanded) {
        scheduleRedraw(*prompt, now);
    } else {
        cancelRedraw();
    }
}

void RecentChangeRecoveryPromptView::chooseArrangement() {
    if (!shown_) return;
    const bool expanded = showsExpanded_;
    const auto margins = cardLayout_->contentsMargins();
    const int offered = std::max(0, width() - margins.left() - margins.right());
    // The fitting choice of the card: one row when copy, space and actions fit on a line.
    int copyWidth = 0;
    if (expanded) {
        const int summaryWidth = summary_ == nullptr
                                     ? 0
                                     : QFontMetrics(summary_->font())
                                           .horizontalAdvance(static_cast<MiddleElidedLabel*>(summary_)->fullText());
        const int textWidth =
            std::max({recoveryPromptTextWidth(title_), recoveryPromptTextWidth(message_), summaryWidth,
                      recoveryPromptTextWidth(header_) + 7 + countdown_->sizeHint().width()});
        copyWidth = expandedIcon_->width() + (compact_ ? 8 : 10) + textWidth;
    } else {
        copyWidth = condensedIcon_->width() + 6 + recoveryPromptTextWidth(condensedTitle_);
    }
    const int actionsWidth = recoveryPromptIdealRowWidth({undo_, keep_}, compact_ ? 6 : 8);
    const bool row = copyWidth + 6 + actionsWidth <= offered;
    cardLayout_->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    cardLayout_->setSpacing(row ? (expanded ? (compact_ ? 9 : 12) : (compact_ ? 8 : 10))
                                : (expanded ? (compact_ ? 8 : 10) : (compact_ ? 7 : 8)));
    cardLayout_->setAlignment(actions_, row ? Qt::AlignVCenter : Qt::AlignLeft);

    // The header's pill moves under the header text when the two do not fit side by side.
    const int headerOffered = std::max(0, (row ? copyWidth : offered) - expandedIcon_->width() - (compact_ ? 8 : 10));
    const bool headerRow = recoveryPromptTextWidth(header_) + 7 + countdown_->sizeHint().width() <= headerOffered;
    headerLayout_->setDirection(headerRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    headerLayout_->setSpacing(headerRow ? 7 : 4);
    headerLayout_->setAlignment(countdown_, headerRow ? Qt::AlignVCenter : Qt::AlignLeft);
}

void RecentChangeRecoveryPromptView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseArrangement();
}

} // namespace ulvo
