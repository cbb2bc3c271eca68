#include "Views/Components/DisclosureGroup.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/Reveal.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"
#include "Views/Bridge/InterfaceText.h"

namespace ulvo {

namespace {

constexpr int disclosureAnimationMilliseconds = 120;
constexpr double disclosureSpacing = 6;
// Between the title and its caption, and above and below the two.
constexpr double disclosureCaptionSpacing = 3;
constexpr double disclosureRowPadding = 4;
constexpr int disclosureAccessorySpacing = 6;

} // namespace

// The title row: chevron, title (and its caption under it), then empty space, all of it one button.
class DisclosureGroup::TitleRow final : public QAbstractButton {
public:
    // Draws its text as it stands: an "&" in it binds no Alt key.
    void setText(const QString& text) { setDrawnButtonText(*this, text); }
    TitleRow(const DisclosureGroup& group, const ViewContext& context, QWidget* parent)
        : QAbstractButton(parent), group_(group), context_(context) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
    }

    QString caption;
    // With an accessory beside it the title may be cut short rather than push the accessory out.
    bool titleGivesWay = false;

    double chevronSide() const { return QFontMetricsF(chevronFont()).height() * 0.8; }
    double textLeft() const { return chevronSide() + disclosureSpacing; }
    // The title's lines at the row's width `width`, at least as tall as the chevron.
    double titleHeight(int width) const {
        const auto lines = static_cast<double>(titleLines(width).size());
        return std::max(lines * QFontMetricsF(font()).height(), chevronSide());
    }
    // The caption wrapped at the row's width `width`, with the space above it (nothing without one).
    double captionHeight(int width) const {
        if (caption.isEmpty()) return 0;
        const QRectF wrapped = QFontMetricsF(captionFont())
                                   .boundingRect(QRectF(0, 0, std::max(1.0, width - textLeft()), 1e6),
                                                 Qt::TextWordWrap | Qt::AlignLeft, caption);
        return disclosureCaptionSpacing + wrapped.height();
    }

    // The title and the caption each on one line.
    QSize sizeHint() const override {
        const double titleWidth = textLeft() + QFontMetricsF(font()).horizontalAdvance(text());
        const double captionWidth =
            caption.isEmpty() ? 0.0 : textLeft() + QFontMetricsF(captionFont()).horizontalAdvance(caption);
        const int width = static_cast<int>(std::ceil(std::max(titleWidth, captionWidth)));
        return {width, heightForWidth(width)};
    }
    // The title on one line (or, giving way, wrapped onto a second line and only then cut short
    // with an ellipsis); the caption wraps at the width the row has.
    QSize minimumSizeHint() const override {
        const QFontMetricsF metrics(font());
        const double title = titleGivesWay ? std::min(metrics.horizontalAdvance(text()),
                                                      metrics.horizontalAdvance(text().left(3) + u'…'))
                                           : metrics.horizontalAdvance(text());
        const int width = static_cast<int>(std::ceil(textLeft() + title));
        return {width, heightForWidth(std::max(width, this->width()))};
    }
    bool hasHeightForWidth() const override { return !caption.isEmpty() || titleGivesWay; }
    int heightForWidth(int width) const override {
        return static_cast<int>(
            std::ceil(titleHeight(width) + captionHeight(width) + 2 * disclosureRowPadding));
    }

    // The title's lines as drawn at the row's width `width`: one line, or where the title gives way
    // and is too wide, its words wrapped onto two lines, the second cut short with an ellipsis only
    // when the words need more.
    QStringList titleLines(int width) const {
        const QFontMetricsF metrics(font());
        const double room = std::max(1.0, width - textLeft());
        const QString title = text();
        if (!titleGivesWay || metrics.horizontalAdvance(title) <= room)
            return {metrics.elidedText(title, Qt::ElideRight, room)};
        const QStringList words = title.split(u' ');
        QString first;
        int next = 0;
        for (; next < words.size(); ++next) {
            const QString longer = first.isEmpty() ? words[next] : first + u' ' + words[next];
            if (!first.isEmpty() && metrics.horizontalAdvance(longer) > room) break;
            first = longer;
            if (metrics.horizontalAdvance(first) > room) {
                ++next;
                break;
            }
        }
        first = metrics.elidedText(first, Qt::ElideRight, room);
        if (next >= words.size()) return {first};
        const QString rest = words.mid(next).join(u' ');
        return {first, metrics.elidedText(rest, Qt::ElideRight, room)};
    }

protected:
    // A layout caps the row at the height it asked for at the width it had then: laid out narrower
    // in the same pass (a column that narrows as the window is first laid out), the title wraps onto
    // a second line that a row of one line's height cuts at the top and the bottom. The row asks to
    // be measured again at its new width.
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        if (hasHeightForWidth() && heightForWidth(width()) > height()) updateGeometry();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double side = chevronSide();
        const QStringList titles = titleLines(width());
        const double lineHeight = QFontMetricsF(font()).height();
        const double block = caption.isEmpty() ? height() - 2 * disclosureRowPadding : titleHeight(width());
        const double top = disclosureRowPadding;
        // The chevron stands beside the first line; the lines stand centred in the title's block.
        const double firstTop = top + (block - titles.size() * lineHeight) / 2;
        const QRectF chevron(0, firstTop + (lineHeight - side) / 2, side, side);
        painter.save();
        painter.translate(chevron.center());
        painter.rotate(group_.chevronAngle());
        paintSymbol(painter, QRectF(-side / 2, -side / 2, side, side));
        painter.restore();
        painter.setFont(font());
        painter.setPen(context_.primaryLabelColor());
        const double room = width() - textLeft();
        for (int index = 0; index < titles.size(); ++index) {
            painter.drawText(QRectF(textLeft(), firstTop + index * lineHeight, room, lineHeight),
                             Qt::AlignVCenter | Qt::AlignLeft, titles[index]);
        }
        const double line = block;
        if (!caption.isEmpty()) {
            painter.setFont(captionFont());
            painter.setPen(context_.secondaryLabelColor());
            const double captionTop = top + line + disclosureCaptionSpacing;
            painter.drawText(QRectF(textLeft(), captionTop, width() - textLeft(), height() - captionTop),
                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption);
        }
    }

private:
    QFont chevronFont() const { return context_.font(FontStyle::caption, FontWeight::semibold); }
    QFont captionFont() const { return context_.font(FontStyle::caption); }
    void paintSymbol(QPainter& painter, const QRectF& rect) const {
        paintSystemSymbol(painter, "chevron.right", rect, context_.secondaryLabelColor());
    }

    const DisclosureGroup& group_;
    const ViewContext& context_;
};

DisclosureGroup::DisclosureGroup(const ViewContext& context, const QString& title, QWidget* content, bool expanded,
                                 QWidget* parent)
    : QWidget(parent), context_(context), content_(content), expanded_(expanded), chevronAngle_(expanded ? 90 : 0),
      titleStyle_(FontStyle::headline), progress_(expanded ? 1 : 0) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    titleRow_ = new TitleRow(*this, context_, this);
    titleRow_->setText(title);
    layout->addWidget(titleRow_);
    if (content_) {
        content_->setParent(this);
        layout->addWidget(content_);
        content_->setVisible(expanded_);
    }
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(disclosureAnimationMilliseconds);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation_, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& value) { showProgress(value.toDouble()); });
    QObject::connect(animation_, &QVariantAnimation::finished, this, [this] { settle(); });
    QObject::connect(titleRow_, &QAbstractButton::clicked, this, [this] { toggle(); });
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

DisclosureGroup::~DisclosureGroup() = default;

void DisclosureGroup::setTitleStyle(FontStyle style) {
    titleStyle_ = style;
    render();
}

QAbstractButton* DisclosureGroup::titleButton() const {
    return titleRow_;
}

QStringList DisclosureGroup::titleLinesAsDrawn() const {
    return titleRow_->titleLines(titleRow_->width());
}

void DisclosureGroup::setTitle(const QString& title) {
    // Owners set the title at every render: the same title asks no window to lay itself out again.
    if (titleRow_->text() == title) return;
    titleRow_->setText(title);
    // The name a screen reader reads is the title as drawn, "&" included (a button's own text would
    // be read with "&" taken as a mnemonic), and follows every new title, a change of language too.
    titleRow_->setAccessibleName(title);
    titleRow_->updateGeometry();
}

void DisclosureGroup::setCaption(const QString& caption) {
    if (titleRow_->caption == caption) return;
    titleRow_->caption = caption;
    QSizePolicy policy = titleRow_->sizePolicy();
    policy.setHeightForWidth(!caption.isEmpty());
    titleRow_->setSizePolicy(policy);
    render();
}

void DisclosureGroup::setBelowTitle(QWidget* below) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    below->setParent(this);
    column->insertWidget(column->indexOf(titleRow_) + 1, below);
    below->show();
}

void DisclosureGroup::setTitleAccessory(QWidget* accessory) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(disclosureAccessorySpacing);
    // The layout hands back the title's old item, which is ours to delete.
    delete column->replaceWidget(titleRow_, line);
    titleRow_->setParent(line);
    row->addWidget(titleRow_, 1);
    accessory->setParent(line);
    row->addWidget(accessory, 0, Qt::AlignVCenter);
    titleRow_->titleGivesWay = true;
    titleRow_->show();
    line->show();
    titleRow_->updateGeometry();
}

void DisclosureGroup::toggle() {
    setExpanded(!expanded_);
    if (onExpandedChanged_) onExpandedChanged_(expanded_);
    // Opened by hand: what it shows comes into view as it unrolls.
    if (expanded_) revealOpenedWidget(*this);
}

void DisclosureGroup::setAnimationDuration(int milliseconds) {
    animation_->setDuration(std::max(0, milliseconds));
}

void DisclosureGroup::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    animation_->stop();
    render();
    if (!isVisible() || animation_->duration() == 0) {
        settle();
        return;
    }
    // The content unrolls from (or rolls up to) nothing; it is shown throughout and hidden only
    // once it has rolled up, so a change reversed mid-way carries on from where it is.
    if (content_) content_->setVisible(true);
    animation_->setStartValue(progress_);
    animation_->setEndValue(expanded_ ? 1.0 : 0.0);
    animation_->start();
}

void DisclosureGroup::showProgress(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    chevronAngle_ = 90 * progress_;
    titleRow_->update();
    if (!content_) return;
    const int full = content_->hasHeightForWidth() ? content_->heightForWidth(width()) : content_->sizeHint().height();
    content_->setMaximumHeight(static_cast<int>(std::round(std::max(0, full) * progress_)));
}

void DisclosureGroup::settle() {
    progress_ = expanded_ ? 1 : 0;
    chevronAngle_ = expanded_ ? 90 : 0;
    titleRow_->update();
    if (!content_) return;
    content_->setMaximumHeight(QWIDGETSIZE_MAX);
    content_->setVisible(expanded_);
}

void DisclosureGroup::render() {
    titleRow_->setFont(context_.font(titleStyle_, FontWeight::semibold));
    titleRow_->setAccessibleName(titleRow_->text());
    // The caption is read with the state, after the name.
    const QString state = context_.text(expanded_ ? "펼쳐짐" : "접힘");
    titleRow_->setAccessibleDescription(
        titleRow_->caption.isEmpty() ? state : state + QStringLiteral(" · ") + titleRow_->caption);
    titleRow_->updateGeometry();
    titleRow_->update();
}

} // namespace ulvo
