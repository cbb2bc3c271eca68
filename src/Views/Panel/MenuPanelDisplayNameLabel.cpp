/*
 * Lays out and paints a name over several lines, cutting it with an ellipsis once a line limit is
 * reached. linesAt() does the wrapping for a given width; the height, the cut test and the
 * painting all go through it, so they agree on the line count. Setters, font changes and resizes
 * refresh the tool tip, which depends on the current width.
 */
#include "Views/Panel/MenuPanelDisplayNameLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ulvo {

MenuPanelDisplayNameLabel::MenuPanelDisplayNameLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void MenuPanelDisplayNameLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    refreshToolTip();
    updateGeometry();
    update();
}

void MenuPanelDisplayNameLabel::setMaximumLines(int lines) {
    // Negative limits become 0, which linesAt() takes as no limit.
    lines = std::max(0, lines);
    if (lines == maximumLines_) return;
    maximumLines_ = lines;
    refreshToolTip();
    updateGeometry();
    update();
}

QStringList MenuPanelDisplayNameLabel::linesAt(int width) const {
    QStringList lines;
    if (text_.isEmpty()) return lines;
    width = std::max(1, width);
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 2, the first line is added whole below; at the second, one line is
        // already stored, so everything from there on is elided into it.
        if (maximumLines_ > 0 && lines.size() == maximumLines_ - 1) {
            // The last line allowed takes the rest of the name, cut with an ellipsis when it
            // does not fit.
            const QString rest = text_.mid(line.textStart()).trimmed();
            lines.push_back(QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.push_back(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

bool MenuPanelDisplayNameLabel::isCutAt(int width) const {
    const QStringList lines = linesAt(width);
    return !lines.isEmpty() && maximumLines_ > 0 && lines.size() == maximumLines_ &&
           lines.back().endsWith(QChar(0x2026));
}

int MenuPanelDisplayNameLabel::heightForWidth(int width) const {
    // An empty name has no lines but still keeps the height of one. Three lines at a spacing of 17
    // give 52.
    const auto count = std::max<qsizetype>(1, linesAt(width).size());
    return static_cast<int>(count) * QFontMetrics(font()).lineSpacing() + 1;
}

QSize MenuPanelDisplayNameLabel::sizeHint() const {
    // The width the name takes on one line as it is laid out for drawing: the font's plain advance
    // can be a pixel short of it, and the name would then wrap at the width it asked for.
    QTextLayout layout(text_, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal natural = 0;
    if (line.isValid()) {
        // Wide enough that the name does not wrap, so the natural width is that of a single line.
        line.setLineWidth(std::numeric_limits<int>::max() / 4);
        natural = line.naturalTextWidth();
    }
    layout.endLayout();
    // Rounded up with a pixel to spare: 120.3 becomes 122.
    const int width = static_cast<int>(std::ceil(natural)) + 1;
    return {width, heightForWidth(width)};
}

QSize MenuPanelDisplayNameLabel::minimumSizeHint() const {
    return {QFontMetrics(font()).averageCharWidth() * 4, QFontMetrics(font()).lineSpacing() + 1};
}

void MenuPanelDisplayNameLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    int y = 0;
    for (const QString& line : linesAt(width())) {
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

void MenuPanelDisplayNameLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Another font wraps the name elsewhere, which can change both the height and whether it is
    // cut.
    if (event->type() == QEvent::FontChange) {
        refreshToolTip();
        updateGeometry();
    }
}

void MenuPanelDisplayNameLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The name may fit at the new width, or no longer fit.
    refreshToolTip();
}

void MenuPanelDisplayNameLabel::refreshToolTip() {
    setToolTip(isCutAt(width()) ? text_ : QString());
}

} // namespace ulvo
