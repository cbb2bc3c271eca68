#include "Views/Components/RecoveryJournalSummaryView.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "Models/RecoveryJournal/RecoveryJournalLine.h"
#include "Models/RecoveryJournal/RecoveryJournalStatusPresentation.h"
#include "Models/RecoveryJournal/RecoveryJournalSummaryContent.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/ComponentSymbols.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// The status symbol of a row, in the secondary colour.
class JournalStatusIcon final : public QWidget {
public:
    JournalStatusIcon(const ViewContext& context, std::string symbol, int side, QWidget* parent)
        : QWidget(parent), context_(context), symbol_(std::move(symbol)) {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintComponentSymbol(painter, symbol_, QRectF(rect()), context_.secondaryLabelColor());
    }

private:
    const ViewContext& context_;
    std::string symbol_;
};

void paintJournalLabel(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

RecoveryJournalEntryRow::RecoveryJournalEntryRow(const ViewContext& context, const RecoveryJournalEntry& entry,
                                                 bool compact, int connectedDisplayCount, QWidget* parent)
    : QWidget(parent), context_(context), symbolName_(recoveryJournalStatusSymbolName(entry.status)) {
    // Read as an item of the list, by the whole line it shows.
    setAccessibleRole(*this, AccessibleRole::listItem);
    const auto line = RecoveryJournalLine::make(entry, context.language(), connectedDisplayCount);
    auto* row = new QHBoxLayout(this);
    const int vertical = compact ? 6 : 9;
    // The row takes the focus: its icon and its displays keep the ring's room from its sides.
    row->setContentsMargins(focusRingContentRoom, vertical, focusRingContentRoom, vertical);
    row->setSpacing(compact ? 8 : 10);
    const FontStyle small = compact ? FontStyle::caption2 : FontStyle::caption;
    auto* icon = new JournalStatusIcon(context, symbolName_, compact ? 14 : 16, this);
    icon->setAccessibleName(QString::fromStdString(line.statusLabel));
    time_ = new QLabel(QString::fromStdString(line.time), this);
    time_->setFont(context.font(small, FontWeight::semibold, FontDesign::monospaced));
    // The whole summary, wrapped onto as many lines as the row's width asks for: cut at the end, it
    // had lost the change it names ("내장 디스플레이의 색상 조정 변…").
    summary_ = new WrappingLabel(this);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->setText(QString::fromStdString(line.summary));
    summary_->setFont(context.font(compact ? FontStyle::caption2 : FontStyle::body));
    summary_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    paintJournalLabel(summary_, context.primaryLabelColor());
    target_ = new QLabel(QString::fromStdString(line.target), this);
    target_->setFont(context.font(small));
    // A summary that already names its one display says it: the name beside it again only took the
    // summary's room.
    target_->setVisible(!line.summaryNamesTarget);
    for (QLabel* label : {time_, target_}) {
        label->setTextFormat(Qt::PlainText);
        paintJournalLabel(label, context.secondaryLabelColor());
    }
    // The icon, the time and the displays stand by the summary's first line: the smaller texts on its
    // baseline, the icon in its middle.
    const QFontMetrics summaryMetrics(summary_->font());
    for (QLabel* label : {time_, target_}) {
        const int drop = std::max(0, summaryMetrics.ascent() - QFontMetrics(label->font()).ascent());
        label->setContentsMargins(0, drop, 0, 0);
    }
    auto* iconHolder = new QVBoxLayout;
    iconHolder->setContentsMargins(0, std::max(0, (summaryMetrics.height() - icon->height()) / 2), 0, 0);
    iconHolder->addWidget(icon);
    row->addLayout(iconHolder);
    row->setAlignment(iconHolder, Qt::AlignTop);
    row->addWidget(time_, 0, Qt::AlignTop);
    row->addWidget(summary_, 1, Qt::AlignTop);
    row->addWidget(target_, 0, Qt::AlignTop);
    // The row takes the keyboard focus: its help and description hold the whole record (the full
    // time, the outcome, the action and its detail), which hovering shows, and so does the row while
    // it has the focus from the keyboard; a screen reader reads the same.
    setFocusPolicy(Qt::StrongFocus);
    const QString whole = QString::fromStdString(line.summary);
    const QString detail = QString::fromStdString(line.detail);
    setToolTip(detail.isEmpty() || detail == whole ? whole : whole + QLatin1Char('\n') + detail);
    setAccessibleDescription(toolTip());
    setAccessibleName(QString::fromStdString(line.statusLabel + ", " + line.time + ", " + line.summary +
                                             (line.summaryNamesTarget ? std::string() : ", " + line.target)));
}

void RecoveryJournalEntryRow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Reached by the keyboard, the row shows what hovering shows: the whole record, below it.
    if (event->reason() == Qt::MouseFocusReason || toolTip().isEmpty()) return;
    // Once the focus has settled: a tool tip closes at any change of focus, this one's included.
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus()) return;
        QToolTip::setPalette(window()->palette());
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this, rect());
    });
}

void RecoveryJournalEntryRow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (QToolTip::isVisible() && QToolTip::text() == toolTip()) QToolTip::hideText();
}

void RecoveryJournalEntryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor hairline;
    if (context_.themeVariant() == ThemeVariant::precision) {
        hairline = context_.isDark() ? QColor(38, 38, 36) : QColor(234, 234, 231);
        hairline.setAlphaF(0.54);
    } else {
        hairline = context_.color(ThemeToken::border, 0.54);
    }
    painter.fillRect(QRectF(0, height() - 1, width(), 1), hairline);
}

RecoveryJournalSummaryView::RecoveryJournalSummaryView(const ViewContext& context, bool compact, int limit,
                                                       QWidget* parent)
    : QWidget(parent), context_(context), compact_(compact), limit_(limit) {
    setObjectName("recoveryJournalSummary");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    if (!compact) {
        header_ = new WrappingLabel(this);
        header_->setTextFormat(Qt::PlainText);
        header_->setWordWrap(true);
        column_->addWidget(header_);
        column_->addSpacing(6);
    }
    rowsHolder_ = new QWidget(this);
    setAccessibleRole(*rowsHolder_, AccessibleRole::list);
    auto* rows = new QVBoxLayout(rowsHolder_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column_->addWidget(rowsHolder_);
    empty_ = new WrappingLabel(this);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setWordWrap(true);
    column_->addWidget(empty_);
    // As tall as its wrapped summaries are at the width it is given: a height capped at its size
    // hint, measured for another width, cut the last lines of a long summary.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

RecoveryJournalSummaryView::~RecoveryJournalSummaryView() = default;

void RecoveryJournalSummaryView::setJournal(RecoveryJournal journal, int connectedDisplayCount) {
    journal_ = std::move(journal);
    connectedDisplayCount_ = connectedDisplayCount;
    render();
}

std::vector<RecoveryJournalEntryRow*> RecoveryJournalSummaryView::rows() const {
    std::vector<RecoveryJournalEntryRow*> shown;
    for (auto* row : rowsHolder_->findChildren<RecoveryJournalEntryRow*>(Qt::FindDirectChildrenOnly)) {
        shown.push_back(row);
    }
    return shown;
}

void RecoveryJournalSummaryView::render() {
    const auto content =
        RecoveryJournalSummaryContent::make(journal_, compact_, limit_, connectedDisplayCount_, context_.language());
    if (header_ != nullptr) {
        header_->setText(QString::fromStdString(content.header.value_or("")));
        header_->setFont(context_.font(FontStyle::caption));
        paintJournalLabel(header_, context_.secondaryLabelColor());
    }
    // Rows are rebuilt: a journal of a few entries, redrawn only when it or the language changes.
    for (auto* row : rows()) delete row;
    auto* layout = static_cast<QVBoxLayout*>(rowsHolder_->layout());
    const auto shown = std::min(content.lines.size(), journal_.entries.size());
    for (std::size_t index = 0; index < shown; ++index) {
        layout->addWidget(new RecoveryJournalEntryRow(context_, journal_.entries[index], compact_,
                                                      connectedDisplayCount_, rowsHolder_));
    }
    rowsHolder_->setVisible(shown > 0);
    empty_->setVisible(content.emptyText.has_value());
    empty_->setText(QString::fromStdString(content.emptyText.value_or("")));
    empty_->setFont(context_.font(compact_ ? FontStyle::caption2 : FontStyle::caption));
    paintJournalLabel(empty_, context_.secondaryLabelColor());
}

} // namespace ulvo
