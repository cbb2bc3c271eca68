/*
 * Shows a caption with the current appearance's symbol beside or above a capsule of buttons, one
 * for each appearance on offer. A press goes to the settings facet, and what is drawn comes back
 * from the store's state: the binding calls render(), which refreshes the caption and the buttons
 * and then picks the arrangement for the present width. Resizing picks the arrangement again
 * without a render. The size hints, arrangedHeight() and chooseArrangement() measure the same two
 * children with the same spacings, so a change to one of these sums has to be made in all of them.
 */
#include "Views/Components/AppearanceSwitcher.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Models/Components/ChoiceControlStyle.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ThemeStyling.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

constexpr double switcherHorizontalSpacing = 6;
constexpr double switcherVerticalSpacing = 7;
constexpr double switcherRowSpacing = 4;
constexpr double switcherRowPadding = 3;
constexpr double appearanceTextMinimumScale = 0.82;

// The length is passed along because a string_view need not end in a null character.
QString switcherText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The "display mode" caption with the symbol of the current appearance drawn in its left margin.
class AppearanceSwitcher::SymbolLabel final : public QLabel {
public:
    explicit SymbolLabel(QWidget* parent) : QLabel(parent) {}

    // Call after the font is set: the left margin that makes room for the symbol is measured from
    // it. With a line height of 16.5 the side is 17 and the margin 21, while paintEvent() draws
    // the symbol 14.85 wide, which leaves a gap before the text. The margin counts in the label's
    // size hint, so it also affects the arrangement.
    void setSymbol(std::string_view name, QColor colour) {
        symbol_ = std::string(name);
        colour_ = colour;
        const int side = static_cast<int>(std::ceil(QFontMetricsF(font()).height()));
        setContentsMargins(side + 4, 0, 0, 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        const double side = QFontMetricsF(font()).height() * 0.9;
        paintSystemSymbol(painter, symbol_, QRectF(0, (height() - side) / 2, side, side), colour_);
    }

private:
    std::string symbol_;
    QColor colour_;
};

// One choice of the row, drawn as a capsule with a symbol and, when the metrics allow it, a text.
// It holds no choice of its own: refresh() hands it the selection, and painting goes by that
// rather than by the checked state, which a click toggles by itself.
class AppearanceSwitcher::AppearanceButton final : public QAbstractButton {
public:
    AppearanceButton(const ViewContext& context, Appearance appearance, bool compact, QWidget* parent)
        : QAbstractButton(parent), context_(context), appearance_(appearance), compact_(compact) {
        // No exclusive group is set up, so nothing in Qt unchecks the other buttons; refresh() on
        // every button does that.
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    Appearance appearance() const { return appearance_; }

    void refresh(bool selected) {
        selected_ = selected;
        // Written on each refresh because a click on a checkable button has already flipped this
        // state, even on the choice that was selected before.
        setChecked(selected);
        const auto language = context_.language();
        const auto metrics = appearanceButtonMetrics(compact_, context_.textSize());
        setText(switcherText(labelText(appearance_, language)));
        setFont(context_.font(FontStyle::caption2, FontWeight::semibold));
        setToolTip(switcherText(detailText(appearance_, language)));
        setAccessibleName(QString::fromStdString(appearanceButtonAccessibilityLabel(appearance_, language)));
        setAccessibleDescription(switcherText(selectedValue(selected, language)));
        showsText_ = metrics.showsText;
        // Text, font and metrics may have changed the width. The row's layout has to ask for the
        // hints again before the switcher measures the row.
        updateGeometry();
        update();
    }

    bool showsText() const { return showsText_; }

    QSize sizeHint() const override { return hint(1.0); }
    // Narrower than the full hint by what shrinking the text to its smallest scale saves;
    // paintEvent() shrinks it no further than that.
    QSize minimumSizeHint() const override { return hint(appearanceTextMinimumScale); }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto metrics = appearanceButtonMetrics(compact_, context_.textSize());
        const auto style = appearanceButtonStyle(selected_, context_.colorScheme());
        QPainter painter(this);
        paintCapsule(painter, QRectF(rect()), context_.color(style.fill.token, style.fill.opacity),
                     style.border ? context_.color(style.border->token, style.border->opacity)
                                  : QColor(Qt::transparent));
        const QColor colour = context_.color(style.text);
        const QRectF inner = QRectF(rect()).adjusted(metrics.horizontalPadding, 0, -metrics.horizontalPadding, 0);
        double textWidth = 0;
        QFont drawn = font();
        if (showsText_) {
            const double advance = QFontMetricsF(drawn).horizontalAdvance(text());
            const double room = inner.width() - metrics.symbolSize - metrics.spacing;
            // Text too wide for its room is shrunk first and cut only after that. With an advance
            // of 50 and a room of 45 the font is scaled by 0.9 and fits; with a room of 30 the
            // ratio of 0.6 is raised to 0.82, the text is still about 41 wide, and elidedText()
            // below shortens it.
            if (advance > room && advance > 0) {
                drawn.setPointSizeF(drawn.pointSizeF() * std::max(appearanceTextMinimumScale, room / advance));
            }
            textWidth = std::min(room, QFontMetricsF(drawn).horizontalAdvance(text()));
        }
        const double content = metrics.symbolSize + (showsText_ ? metrics.spacing + textWidth : 0);
        // Symbol and text are centred as one group. An inner width of 70 with a content of 57
        // starts 6.5 in; content wider than the room starts at the padding instead of left of it.
        const double left = inner.left() + std::max(0.0, (inner.width() - content) / 2);
        paintSystemSymbol(painter, appearanceSymbolName(appearance_),
                          QRectF(left, (height() - metrics.symbolSize) / 2, metrics.symbolSize, metrics.symbolSize),
                          colour);
        if (showsText_) {
            painter.setFont(drawn);
            painter.setPen(colour);
            // The extra pixel keeps rounding in the measured width from eliding a text that just
            // fits.
            const QRectF textArea(left + metrics.symbolSize + metrics.spacing, 0, textWidth + 1, height());
            painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                             QFontMetricsF(drawn).elidedText(text(), Qt::ElideRight, textArea.width()));
        }
        // Drawn last and one pixel inside the edge, with a transparent fill, so that the ring
        // covers neither the symbol nor the text.
        if (hasFocus()) {
            paintCapsule(painter, QRectF(rect()).adjusted(1, 1, -1, -1), Qt::transparent,
                         context_.color(ThemeToken::accent, 0.6));
        }
    }

private:
    // Widths are added up and rounded up at the end. With a padding of 10, a symbol of 12, a
    // spacing of 5 and a text of 40, the full hint is 77 and the one at scale 0.82 is 69.8, so 70.
    // The height does not depend on the scale: it is the line height with its padding, but at
    // least the metrics' minimum.
    QSize hint(double textScale) const {
        const auto metrics = appearanceButtonMetrics(compact_, context_.textSize());
        double width = 2 * metrics.horizontalPadding + metrics.symbolSize;
        if (metrics.showsText) width += metrics.spacing + QFontMetricsF(font()).horizontalAdvance(text()) * textScale;
        const double height =
            std::max(metrics.minimumHeight, QFontMetricsF(font()).height() + 2 * metrics.verticalPadding);
        return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
    }

    const ViewContext& context_;
    Appearance appearance_;
    bool compact_;
    bool selected_ = false;
    bool showsText_ = true;
};

// The capsule the appearance buttons sit in.
class AppearanceSwitcher::ButtonRow final : public QWidget {
public:
    ButtonRow(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QHBoxLayout(this);
        const int padding = static_cast<int>(switcherRowPadding);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->setSpacing(static_cast<int>(switcherRowSpacing));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto style = appearanceRowStyle(context_.colorScheme());
        QPainter painter(this);
        paintCapsule(painter, QRectF(rect()), context_.color(style.fill.token, style.fill.opacity),
                     context_.color(style.border.token, style.border.opacity));
    }

private:
    const ViewContext& context_;
};

AppearanceSwitcher::AppearanceSwitcher(const ViewContext& context, bool includeSystem, bool compact, QWidget* parent)
    : QWidget(parent), context_(context), includeSystem_(includeSystem), compact_(compact) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // The layout sets no size limits on the widget; the hints below speak for it. That lets it
    // become narrower than the side by side arrangement needs, which is when it stacks.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    label_ = new SymbolLabel(this);
    row_ = new ButtonRow(context_, this);
    for (const auto appearance : appearanceSwitcherOptions(includeSystem_)) {
        auto* button = new AppearanceButton(context_, appearance, compact_, row_);
        row_->layout()->addWidget(button);
        // The button has toggled its checked state by the time this runs, so the render that
        // follows the request sets every button back to what the state says.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, appearance] {
            context_.facets().settings.setAppearance(appearance);
            // The store confirms on its next publication; until then the button keeps what it shows.
            render();
        });
        buttons_.push_back(button);
    }
    layout_->addWidget(label_, 0, Qt::AlignVCenter);
    layout_->addWidget(row_, 0, Qt::AlignVCenter);
    layout_->addStretch(1);
    // Made after the label, the row and the buttons, since render() uses all of them. A watch
    // ignores the value delivered at subscription, so the first drawing is asked for explicitly.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// The binding is a member and so is destroyed before QWidget's destructor deletes the children; a
// render still queued then finds nothing to run.
AppearanceSwitcher::~AppearanceSwitcher() = default;

// Gives nullptr for an appearance that was not among the options at construction.
QAbstractButton* AppearanceSwitcher::button(Appearance appearance) const {
    for (AppearanceButton* button : buttons_) {
        if (button->appearance() == appearance) return button;
    }
    return nullptr;
}

QLabel* AppearanceSwitcher::label() const {
    return label_;
}

// The layout's direction is the only record of the arrangement; there is no separate flag to keep
// in step.
bool AppearanceSwitcher::isHorizontal() const {
    return layout_->direction() == QBoxLayout::LeftToRight;
}

// The order matters: the caption's font comes before setSymbol(), which measures it, and
// chooseArrangement() comes last, because it compares the width with hints that the new texts and
// fonts have just changed.
void AppearanceSwitcher::render() {
    const auto current = context_.state().appearance.value();
    label_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    QPalette labelPalette = label_->palette();
    labelPalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    label_->setPalette(labelPalette);
    label_->setText(context_.text("화면 모드"));
    label_->setSymbol(appearanceSymbolName(current), context_.secondaryLabelColor());
    for (AppearanceButton* button : buttons_) {
        button->refresh(
            appearanceButtonIsSelected(button->appearance(), current, includeSystem_, context_.colorScheme()));
    }
    // The row's capsule takes its colours from the colour scheme while painting, so it is
    // repainted here even when no button changed.
    row_->update();
    updateGeometry();
    chooseArrangement(width());
}

// Side by side as soon as both children fit with their spacing, stacked otherwise. With a label of
// 80 and a row of 200 the limit is 286: a width of 286 is side by side, 285 is stacked.
void AppearanceSwitcher::chooseArrangement(int width) {
    const int horizontal =
        label_->sizeHint().width() + static_cast<int>(switcherHorizontalSpacing) + row_->sizeHint().width();
    const bool wasHorizontal = isHorizontal();
    if (width >= horizontal) {
        layout_->setDirection(QBoxLayout::LeftToRight);
        layout_->setSpacing(static_cast<int>(switcherHorizontalSpacing));
        layout_->setAlignment(label_, Qt::AlignVCenter);
        layout_->setAlignment(row_, Qt::AlignVCenter);
    } else {
        layout_->setDirection(QBoxLayout::TopToBottom);
        layout_->setSpacing(static_cast<int>(switcherVerticalSpacing));
        layout_->setAlignment(label_, Qt::AlignLeft);
        layout_->setAlignment(row_, Qt::AlignLeft);
    }
    // The other arrangement has another height: the container lays out again.
    if (wasHorizontal != isHorizontal()) updateGeometry();
}

// The width is that of the side by side arrangement even while stacked, so a container with room
// to spare can give enough for it to return. The height is that of the arrangement in use.
QSize AppearanceSwitcher::sizeHint() const {
    const int width =
        label_->sizeHint().width() + static_cast<int>(switcherHorizontalSpacing) + row_->sizeHint().width();
    return {width, currentHeight()};
}

// Stacked, the widget needs only the wider of its two children, which makes this the narrowest
// useful width.
QSize AppearanceSwitcher::minimumSizeHint() const {
    const int width = std::max(label_->sizeHint().width(), row_->sizeHint().width());
    return {width, currentHeight()};
}

// With a label 16 high and a row 28 high, this is 28 side by side and 51 stacked, the spacing of 7
// included.
int AppearanceSwitcher::currentHeight() const {
    const int label = label_->sizeHint().height();
    const int row = row_->sizeHint().height();
    return isHorizontal() ? std::max(label, row) : label + static_cast<int>(switcherVerticalSpacing) + row;
}

// Answers for a width the widget does not have yet, without touching the layout. It repeats the
// limit of chooseArrangement(), so the height given here is the one the widget takes at that
// width.
int AppearanceSwitcher::arrangedHeight(int width) const {
    const int horizontal =
        label_->sizeHint().width() + static_cast<int>(switcherHorizontalSpacing) + row_->sizeHint().width();
    if (width >= horizontal) return std::max(label_->sizeHint().height(), row_->sizeHint().height());
    return label_->sizeHint().height() + static_cast<int>(switcherVerticalSpacing) + row_->sizeHint().height();
}

// May ask for a new layout from inside a resize; chooseArrangement() does so only when the
// direction flips, so a resize that keeps the arrangement starts no further round.
void AppearanceSwitcher::resizeEvent(QResizeEvent* event) {
    chooseArrangement(width());
    QWidget::resizeEvent(event);
}

} // namespace ulvo
