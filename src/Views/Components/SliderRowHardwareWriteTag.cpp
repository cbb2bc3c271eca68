/*
 * Builds the tag as a self-painted widget behind a plain QWidget pointer, so callers never see the
 * concrete class. Its font and strings come from the context through one refresh step, which runs
 * on polish, on show and again at the start of each paint, so a changed theme or language is
 * picked up with no subscription. The size hint and the painting repeat the same horizontal sums,
 * so a change to one must be made in the other.
 */
#include "Views/Components/SliderRowHardwareWriteTag.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "Views/Components/QuillaneMenuSliderRowHeader.h"
#include "Views/Components/QuillaneViewContext.h"

namespace ulvo {

namespace {

// The compact tag: "직접 적용" with the tap symbol, in the warning colour on a faint warning tile.
class CompactHardwareWriteTag final : public QWidget {
public:
    // The context is held by reference and read on each paint, so it must outlive the tag.
    CompactHardwareWriteTag(QuillaneViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        const double symbol = metrics.height() * 0.9;
        // From left to right: 6 padding, the symbol, a gap of 3, the text, 6 padding. With a font
        // height of 15 and a text 40 wide, that is 6 + 13.5 + 3 + 40 + 6 = 68.5, rounded up to 69
        // so the text is not clipped.
        return {static_cast<int>(std::ceil(6 + symbol + 3 + metrics.horizontalAdvance(text()) + 6)),
                static_cast<int>(std::ceil(metrics.height() + 4))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The size hint measures with the widget's current font, so the context's font is put in place
    // here, before the base class handles the event, rather than waiting for the first paint.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            refresh();
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        refresh();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = context_.isDark();
        // Insetting by half a pixel centres the one-pixel outline on whole pixels and keeps it
        // inside the widget.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(context_.color(QuillaneThemeToken::warning, dark ? 0.14 : 0.09));
        painter.setPen(QPen(context_.color(QuillaneThemeToken::warning, 0.3), 1));
        painter.drawRoundedRect(frame, 6, 6);
        const QFontMetricsF metrics(font());
        const double symbol = metrics.height() * 0.9;
        const QColor ink = context_.color(QuillaneThemeToken::warning);
        paintSliderRowSymbol(painter, "hand.tap", QRectF(6, (height() - symbol) / 2, symbol, symbol), ink);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(QRectF(6 + symbol + 3, 0, width() - (6 + symbol + 3), height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString text() const { return context_.text("직접 적용"); }

    void refresh() {
        const QFont tagFont = context_.font(QuillaneFontStyle::caption2, QuillaneFontWeight::semibold);
        // Because this also runs inside a paint, the font is set only when it differs: setFont and
        // updateGeometry ask for more layout and painting, which would otherwise repeat with each
        // paint.
        if (font() != tagFont) {
            setFont(tagFont);
            updateGeometry();
        }
        setToolTip(context_.text("클릭하거나 조절을 끝내면 모니터 자체 설정에 직접 적용됩니다."));
        setAccessibleName(context_.text("모니터 자체 설정에 직접 적용"));
    }

    QuillaneViewContext& context_;
};

} // namespace

QWidget* makeSliderRowHardwareWriteTag(QuillaneViewContext& context, QWidget* parent) {
    return new CompactHardwareWriteTag(context, parent);
}

} // namespace ulvo
