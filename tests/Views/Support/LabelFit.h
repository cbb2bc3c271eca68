#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QToolButton>
#include <QScrollBar>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Views/Components/FocusRing.h"

namespace ulvo::test {

// Every visible label and button under `root` (and `root` itself) whose text does not fit inside
// the widget as it is laid out now, each as "text (needs WxH, has WxH)", so a failing test can print
// them. Lay the widget out (show it, or activate its layouts) before asking.
//
// A label without word wrap needs each of its lines' full advance and the lines' height as they
// are laid out with the machine's fonts (the label's own and the fallback for what it lacks); a
// word-wrapped label needs the height of its text wrapped at its own width (and no word wider than
// it). A button needs the width and height of its size hint, or of its minimum size hint when it
// says it can draw its text in less (a control that shrinks its text before cutting it), and a
// button that wraps its text the height it asks for at its width.
//
// What is cut off without being too small for its text is reported too: a visible widget that
// reaches past its parent's rectangle (the parent clips it: a half-shown line, a control outside
// its card or the window), except the content of a scroll area below its visible part (it
// scrolls), though not past a side that does not scroll; a slider narrower than a usable track
// (`minimumSliderWidth`); two texts drawn over each other (see `textsDrawnOverEachOther`); and a
// menu button's arrow drawn over its title or under its focus ring (`menuArrowsOverTheirTitles`).
inline constexpr int minimumSliderWidth = 80;

// Where `widget` draws its text, in `root`'s coordinates: a label's text (its lines at its
// alignment, as wide as the label lets them be), a button's whole face; empty for a widget that
// draws no text.
inline QRect drawnTextRect(const QWidget& widget, const QWidget& root) {
    QRect local;
    if (auto* label = qobject_cast<const QLabel*>(&widget)) {
        const QString text = label->text();
        if (text.isEmpty() || Qt::mightBeRichText(text)) return {};
        const QRect area =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        const QFontMetrics metrics(label->font());
        const int flags = (label->wordWrap() ? Qt::TextWordWrap : 0) | int(label->alignment());
        local = metrics.boundingRect(area, flags, text).intersected(area);
    } else if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (button->text().isEmpty()) return {};
        local = button->rect();
    } else {
        return {};
    }
    // What a scroll area or a parent clips away (content scrolled under a header) is not drawn.
    if (widget.isVisible()) local = local.intersected(widget.visibleRegion().boundingRect());
    if (local.isEmpty()) return {};
    return QRect(widget.mapTo(&root, local.topLeft()), local.size());
}

// Every pair of visible labels or text buttons under `root` whose drawn texts cover each other
// (neither inside the other, as a button's own label is), each as "A over B".
inline std::vector<std::string> textsDrawnOverEachOther(QWidget& root) {
    std::vector<std::pair<QWidget*, QRect>> drawn;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root)) continue;
        const QRect rect = drawnTextRect(*widget, root);
        if (!rect.isEmpty()) drawn.emplace_back(widget, rect);
    }
    const auto textOf = [](const QWidget* widget) {
        if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
        return qobject_cast<const QAbstractButton*>(widget)->text();
    };
    std::vector<std::string> offenders;
    for (std::size_t first = 0; first < drawn.size(); ++first) {
        for (std::size_t second = first + 1; second < drawn.size(); ++second) {
            QWidget* a = drawn[first].first;
            QWidget* b = drawn[second].first;
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            const QRect common = drawn[first].second.intersected(drawn[second].second);
            if (common.isEmpty()) continue;
            offenders.push_back(textOf(a).toStdString() + " over " + textOf(b).toStdString() + " (" +
                                std::to_string(common.width()) + "x" + std::to_string(common.height()) + " shared)");
        }
    }
    return offenders;
}

// Where each tool button under `root` that opens a menu at a press draws its menu arrow over its
// title or into the band the focus ring takes, each as "title: ...". What is drawn is measured:
// the arrow is what the button draws with its menu and not without, the title what it draws with
// its text and not without. The arrow must begin after the title ends.
inline std::vector<std::string> menuArrowsOverTheirTitles(QWidget& root) {
    std::vector<std::string> offenders;
    struct Columns {
        int first = -1;
        int last = -1;
        QRect box;
    };
    const auto inkBetween = [](const QImage& with, const QImage& without) {
        Columns ink;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) == without.pixel(x, y)) continue;
                ink.box = ink.box.united(QRect(x, y, 1, 1));
            }
        }
        if (!ink.box.isEmpty()) {
            ink.first = ink.box.left();
            ink.last = ink.box.right();
        }
        return ink;
    };
    for (auto* button : root.findChildren<QToolButton*>()) {
        if (!button->isVisibleTo(&root) || !button->menu() || button->text().isEmpty() ||
            button->popupMode() != QToolButton::InstantPopup || button->size().isEmpty()) {
            continue;
        }
        const QString text = button->text();
        QMenu* menu = button->menu();
        const QImage withEverything = button->grab().toImage();
        button->setMenu(nullptr);
        const QImage withoutArrow = button->grab().toImage();
        button->setText(QString());
        const QImage withoutEither = button->grab().toImage();
        button->setText(text);
        button->setMenu(menu);
        const Columns arrow = inkBetween(withEverything, withoutArrow);
        const Columns title = inkBetween(withoutArrow, withoutEither);
        if (arrow.first < 0 || title.first < 0) continue;
        const QRect inside = button->rect().adjusted(focusRingWidth, focusRingWidth, -focusRingWidth, -focusRingWidth);
        if (arrow.first <= title.last) {
            offenders.push_back(text.toStdString() + ": its menu arrow (from x " + std::to_string(arrow.first) +
                                ") is drawn over its title (to x " + std::to_string(title.last) + ")");
        } else if (!inside.contains(arrow.box)) {
            offenders.push_back(text.toStdString() + ": its menu arrow reaches into the focus ring's band");
        }
    }
    return offenders;
}

inline std::vector<std::string> labelsThatDoNotFit(QWidget& root) {
    std::vector<std::string> offenders;
    const auto describe = [](const QString& text, QSize needed, QSize has) {
        return text.toStdString() + " (needs " + std::to_string(needed.width()) + "x" +
               std::to_string(needed.height()) + ", has " + std::to_string(has.width()) + "x" +
               std::to_string(has.height()) + ")";
    };
    std::vector<QWidget*> widgets{&root};
    for (QWidget* child : root.findChildren<QWidget*>()) widgets.push_back(child);
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&root) && widget != &root) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            if (text.isEmpty() || Qt::mightBeRichText(text)) continue;
            const QRect area =
                label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
            const QFontMetrics metrics(label->font());
            QSize needed;
            if (label->wordWrap()) {
                const QRect wrapped = metrics.boundingRect(QRect(0, 0, area.width(), 100000),
                                                           Qt::TextWordWrap | label->alignment(), text);
                needed = wrapped.size();
            } else {
                // Each line's full advance, and the height of the lines as laid out with the fonts
                // that draw them: the label's font, and for characters it has none of (Korean in a
                // Latin font) the machine's fallback font, whose lines may be shorter or taller.
                int width = 0;
                int height = 0;
                const QStringList lines = text.split(QLatin1Char('\n'));
                for (const QString& line : lines) {
                    width = std::max(width, metrics.horizontalAdvance(line));
                    height +=
                        line.isEmpty()
                            ? metrics.height()
                            : metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextSingleLine, line).height();
                }
                needed = QSize(width, height);
            }
            if (needed.width() > area.width() || needed.height() > area.height()) {
                offenders.push_back(describe(text, needed, area.size()));
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty()) continue;
            QSize needed = button->sizeHint();
            const QSize smallest = button->minimumSizeHint();
            if (smallest.isValid()) needed = needed.boundedTo(smallest);
            // A button that wraps its text needs the height of the lines it wraps onto at its width.
            if (button->hasHeightForWidth())
                needed.setHeight(std::max(needed.height(), button->heightForWidth(button->width())));
            if (needed.width() > button->width() || needed.height() > button->height()) {
                offenders.push_back(describe(button->text(), needed, button->size()));
            }
        }
        const bool isTintSlider = widget->inherits("ulvo::ChannelTintSlider");
        auto* slider = qobject_cast<QAbstractSlider*>(widget);
        if ((isTintSlider ||
             (slider && !qobject_cast<QScrollBar*>(widget) && slider->orientation() == Qt::Horizontal)) &&
            widget->width() < minimumSliderWidth) {
            offenders.push_back("slider " + widget->accessibleName().toStdString() + " squeezed to " +
                                std::to_string(widget->width()) + " px (needs " + std::to_string(minimumSliderWidth) +
                                ")");
        }
        if (widget == &root || widget->isWindow()) continue;
        QWidget* parent = widget->parentWidget();
        const QRect geometry = widget->geometry();
        if (!parent || geometry.isEmpty()) continue;
        auto* scrolling = parent->parentWidget() ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
        const bool isScrolledContent = scrolling && scrolling->viewport() == parent;
        bool cut = false;
        if (isScrolledContent) {
            // Its texts and controls, not its empty margins, must stay inside the sides.
            if (scrolling->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
                for (QWidget* item : widget->findChildren<QWidget*>()) {
                    if (!item->isVisibleTo(widget) || item->rect().isEmpty()) continue;
                    if (!qobject_cast<QLabel*>(item) && !qobject_cast<QAbstractButton*>(item) &&
                        !qobject_cast<QAbstractSlider*>(item)) {
                        continue;
                    }
                    const QRect shown(item->mapTo(parent, QPoint(0, 0)), item->size());
                    if (shown.left() < 0 || shown.right() >= parent->width()) cut = true;
                }
            }
        } else {
            cut = !parent->rect().contains(geometry);
        }
        if (cut) {
            const QString what = !widget->objectName().isEmpty() ? widget->objectName()
                                 : qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                 : qobject_cast<QAbstractButton*>(widget)
                                     ? qobject_cast<QAbstractButton*>(widget)->text()
                                     : QString::fromLatin1(widget->metaObject()->className());
            offenders.push_back(what.toStdString() + " reaches past its parent " + parent->metaObject()->className() +
                                " (" + std::to_string(geometry.x()) + "," + std::to_string(geometry.y()) + " " +
                                std::to_string(geometry.width()) + "x" + std::to_string(geometry.height()) + " in " +
                                std::to_string(parent->width()) + "x" + std::to_string(parent->height()) + ")");
        }
    }
    for (auto& overlap : textsDrawnOverEachOther(root)) offenders.push_back(std::move(overlap));
    for (auto& arrow : menuArrowsOverTheirTitles(root)) offenders.push_back(std::move(arrow));
    return offenders;
}

// The offenders joined one per line, for a test's failure message.
inline std::string labelFitReport(const std::vector<std::string>& offenders) {
    std::string report;
    for (const auto& offender : offenders) report += "  " + offender + "\n";
    return report;
}

} // namespace ulvo::test
