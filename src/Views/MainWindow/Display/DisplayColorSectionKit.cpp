/*
 * Supplies the building blocks the display colour sections are assembled from: themed text, rows,
 * dividers, empty states and status lines, a small painted symbol and a wrapping layout. The make
 * functions read fonts and colours from the ViewContext once, when the widget is created, so a
 * theme or language change needs either a rebuild or a restyle. Sections that rebuild empty their
 * layout with clearDisplayColorLayout first; labels that stay are registered in
 * DisplayColorStaticTexts and restyled by its apply(). Widgets belong to their Qt parent, while
 * layout items belong to the layout that holds them.
 */
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "Views/Components/GlyphMark.h"
#include "Views/Components/ThemeStyling.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

QLabel* makeDisplayColorText(QWidget* parent, const ViewContext& context, const QString& text, FontStyle style,
                             bool secondary, std::optional<FontWeight> weight) {
    auto* label = new WrappingLabel(parent);
    label->setWordWrap(true);
    // Set before the text so that a name containing markup characters is shown literally and not
    // interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(context.font(style, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondary ? context.secondaryLabelColor() : context.primaryLabelColor());
    label->setPalette(palette);
    return label;
}

// Takes over value: it is moved under the new row, whatever parent it was created with, and is
// deleted with that row.
QWidget* makeDisplayColorLabelledRow(QWidget* parent, const ViewContext& context, const QString& label,
                                     QWidget* value) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* title = makeDisplayColorText(row, context, label, FontStyle::callout, false);
    title->setWordWrap(false);
    // With Minimum the title's size hint is also its smallest width, so the title stays on one
    // line in full and the value, which has the stretch, gives way when space is short.
    title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    layout->addWidget(title, 0, Qt::AlignTop);
    value->setParent(row);
    layout->addWidget(value, 1, Qt::AlignTop);
    return row;
}

QWidget* makeDisplayColorEmptyState(QWidget* parent, const ViewContext& context, const QString& title,
                                    const QString& description, double glyphSize) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(6);
    layout->addWidget(new GlyphMark(Glyph::colorProfile, glyphSize, context.color(ThemeToken::textMuted), box), 0,
                      Qt::AlignHCenter);
    auto* heading = makeDisplayColorText(box, context, title, FontStyle::headline, false, FontWeight::semibold);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    auto* detail = makeDisplayColorText(box, context, description, FontStyle::caption, true);
    detail->setAlignment(Qt::AlignHCenter);
    layout->addWidget(detail);
    return box;
}

// Stores the Korean source text and not its translation, so that apply() can translate it again
// for another language. The label shows no text from here until apply() runs. The list holds plain
// pointers, so each label must live as long as apply() may be called.
QLabel* DisplayColorStaticTexts::add(QLabel* label, std::string korean, FontStyle style, bool secondary,
                                     std::optional<FontWeight> weight) {
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    entries_.push_back({label, std::move(korean), style, secondary, weight});
    return label;
}

// Has to run once after the labels are added, and again whenever the language, fonts or colours
// change. It can be repeated freely, since each value is set afresh from the context.
void DisplayColorStaticTexts::apply(const ViewContext& context) const {
    for (const auto& entry : entries_) {
        entry.label->setText(context.text(entry.korean));
        entry.label->setFont(context.font(entry.style, entry.weight));
        QPalette palette = entry.label->palette();
        palette.setColor(QPalette::WindowText,
                         entry.secondary ? context.secondaryLabelColor() : context.primaryLabelColor());
        entry.label->setPalette(palette);
    }
}

QWidget* makeDisplayColorDivider(QWidget* parent, const ViewContext& context) {
    auto* divider = new QWidget(parent);
    divider->setFixedHeight(1);
    // A plain QWidget does not paint its palette's window colour on its own; without this the line
    // would be invisible.
    divider->setAutoFillBackground(true);
    styleDisplayColorDivider(*divider, context);
    return divider;
}

// Kept apart from the creation so that an existing divider can be recoloured without being
// replaced.
void styleDisplayColorDivider(QWidget& divider, const ViewContext& context) {
    QPalette palette = divider.palette();
    palette.setColor(QPalette::Window, context.color(ThemeToken::border));
    divider.setPalette(palette);
}

// Empties a layout that will be filled again, and leaves the layout itself alive. takeAt(0) hands
// over one item at a time and returns null when none is left, which ends the loop.
void clearDisplayColorLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater takes effect only once control is back in the event loop, so the widget
            // is hidden now to keep it from showing among its replacements. Deleting it at once
            // could destroy a button whose click handler led to this call.
            widget->hide();
            widget->deleteLater();
        }
        // Deleting a layout does not delete the widgets it arranges, so a nested layout is emptied
        // before the item, which is that layout itself, is deleted.
        if (QLayout* nested = item->layout()) clearDisplayColorLayout(nested);
        delete item;
    }
}

DisplayColorSymbol::DisplayColorSymbol(std::string_view name, double size, const QColor& color, QWidget* parent)
    : QWidget(parent), name_(name), size_(size), color_(color) {
    setFixedSize(sizeHint());
    // Mouse events pass through to the widget underneath, so the symbol does not get in the way of
    // a click or hover meant for its row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DisplayColorSymbol::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

// Rounds up so that a fractional size is not cut off: 11.5 gives a 12 by 12 widget, while the
// drawing still uses 11.5.
QSize DisplayColorSymbol::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

// Coordinates are fractions of size_, so the shapes scale with it. The pen is size_ / 11 but at
// least 1.2 wide: size 22 gives 2, while size 11 would give 1 and is raised to 1.2. A name that
// matches no branch is drawn as a plain circle.
void DisplayColorSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, std::max(1.2, size_ / 11));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const double s = size_;
    const QRectF frame(s * 0.1, s * 0.1, s * 0.8, s * 0.8);
    if (name_ == "hourglass") {
        painter.drawLine(QPointF(s * 0.25, s * 0.12), QPointF(s * 0.75, s * 0.12));
        painter.drawLine(QPointF(s * 0.25, s * 0.88), QPointF(s * 0.75, s * 0.88));
        QPainterPath glass;
        glass.moveTo(s * 0.3, s * 0.12);
        glass.lineTo(s * 0.7, s * 0.88);
        glass.moveTo(s * 0.7, s * 0.12);
        glass.lineTo(s * 0.3, s * 0.88);
        painter.drawPath(glass);
    } else if (name_ == "info.circle") {
        painter.drawEllipse(frame);
        painter.drawLine(QPointF(s * 0.5, s * 0.45), QPointF(s * 0.5, s * 0.7));
        // The round pen cap turns this single point into a dot as wide as the stroke.
        painter.drawPoint(QPointF(s * 0.5, s * 0.31));
    } else if (name_ == "checkmark") {
        QPainterPath check;
        check.moveTo(s * 0.18, s * 0.52);
        check.lineTo(s * 0.42, s * 0.76);
        check.lineTo(s * 0.84, s * 0.26);
        painter.drawPath(check);
    } else if (name_ == "exclamationmark.triangle") {
        QPainterPath triangle;
        triangle.moveTo(s * 0.5, s * 0.12);
        triangle.lineTo(s * 0.9, s * 0.86);
        triangle.lineTo(s * 0.1, s * 0.86);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(s * 0.5, s * 0.4), QPointF(s * 0.5, s * 0.62));
        painter.drawPoint(QPointF(s * 0.5, s * 0.74));
    } else if (name_ == "xmark.octagon") {
        QPolygonF octagon;
        for (int corner = 0; corner < 8; ++corner) {
            // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right;
            // starting at 0 would stand the octagon on a corner.
            const double angle = (22.5 + 45.0 * corner) * M_PI / 180.0;
            octagon << QPointF(s * 0.5 + s * 0.42 * std::cos(angle), s * 0.5 + s * 0.42 * std::sin(angle));
        }
        painter.drawPolygon(octagon);
        painter.drawLine(QPointF(s * 0.36, s * 0.36), QPointF(s * 0.64, s * 0.64));
        painter.drawLine(QPointF(s * 0.64, s * 0.36), QPointF(s * 0.36, s * 0.64));
    } else if (name_ == "doc.text.magnifyingglass") {
        painter.drawRoundedRect(QRectF(s * 0.12, s * 0.06, s * 0.58, s * 0.78), s * 0.08, s * 0.08);
        painter.drawLine(QPointF(s * 0.24, s * 0.26), QPointF(s * 0.56, s * 0.26));
        painter.drawLine(QPointF(s * 0.24, s * 0.42), QPointF(s * 0.46, s * 0.42));
        // The lens is filled with the window colour and drawn after the page, so it hides the part
        // of the page's right edge, at 0.7 of the size, that runs behind it.
        painter.setBrush(palette().window());
        painter.drawEllipse(QRectF(s * 0.46, s * 0.5, s * 0.3, s * 0.3));
        painter.drawLine(QPointF(s * 0.72, s * 0.76), QPointF(s * 0.9, s * 0.94));
    } else {
        painter.drawEllipse(frame);
    }
}

DisplayColorFlowLayout::DisplayColorFlowLayout(int spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items but not the widgets in them, which belong to their parent widget.
DisplayColorFlowLayout::~DisplayColorFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void DisplayColorFlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

int DisplayColorFlowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* DisplayColorFlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// Passes ownership of the item to the caller. Null for an index out of range is what ends the
// loops in the destructor and in clearDisplayColorLayout.
QLayoutItem* DisplayColorFlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

Qt::Orientations DisplayColorFlowLayout::expandingDirections() const {
    return {};
}

bool DisplayColorFlowLayout::hasHeightForWidth() const {
    return true;
}

// Runs the same pass as setGeometry without moving anything, so the height asked for matches the
// lines that are later laid out. The rectangle's height of 0 is not used by arrange().
int DisplayColorFlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize DisplayColorFlowLayout::minimumSize() const {
    // As narrow as the widest single item: everything else wraps.
    QSize size;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        size = size.expandedTo(item->sizeHint());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// The preferred size is everything on one line. With spacing 8, items 80 and 60 wide give 80 + 8 +
// 60 = 148, plus margins. Hidden items are skipped, as in arrange(), and add no gap.
QSize DisplayColorFlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += (width > 0 ? spacing_ : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void DisplayColorFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Places items left to right, starts a new line when one does not fit, and returns the total
// height with margins. At width 200, spacing 8 and no margins, items of 90, 100 and 80 by 24 go as
// follows: the second starts at 98 and ends at 198, so it fits; the third would end at 286 and
// moves to y = 32, giving a height of 56.
int DisplayColorFlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is one less than the true edge, hence the + 1. The first test keeps an
        // item that is too wide for the area on its line when it is the first there; wrapping it
        // would only leave an empty line above.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + spacing_;
            lineHeight = 0;
        }
        // An item wider than the whole area is narrowed to fit it. The height stays that of the
        // hint, so the line height measured below is the same whether or not the geometry is
        // applied.
        if (apply) item->setGeometry(QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
        x += hint.width() + spacing_;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y() + margins.bottom();
}

QWidget* makeDisplayColorStatusLine(QWidget* parent, const ViewContext& context, std::string_view symbol,
                                    const QString& text) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    // Sized from the caption font, one unit larger, so the symbol grows with the text beside it.
    const double symbolSize = fontDesignSize(context.font(FontStyle::caption2)) + 1;
    layout->addWidget(new DisplayColorSymbol(symbol, symbolSize, context.secondaryLabelColor(), line), 0, Qt::AlignTop);
    auto* label = makeDisplayColorText(line, context, text, FontStyle::caption2, true);
    layout->addWidget(label, 1);
    // Names the whole line for assistive tools, since the symbol itself is just painted.
    line->setAccessibleName(text);
    return line;
}

} // namespace ulvo
