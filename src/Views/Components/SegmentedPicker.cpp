/*
 * Draws a row of exclusive buttons on a rounded track and ties their look and checked state to one
 * index. A click runs choose, which renders first to undo the button's own toggle and then reports
 * the index; the selection moves only when the owner calls setSelectedIndex. Rendering pushes
 * selection and enabled state into the segments, then places them. An accessibility factory,
 * recognising segments by a property, gives them their own interface for screen readers.
 */
#include "Views/Components/SegmentedPicker.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Models/Components/ChoiceControlStyle.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/ThemeStyling.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

constexpr double segmentTrackRadius = 7;
constexpr double segmentRadius = 5;

// Passes the length along, since a string_view need not end in a null character.
QString segmentedPickerText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Marks a button as a segment, so that the factory can tell it from other buttons of the same
// class name.
constexpr const char* pickerSegmentProperty = "ulvoPickerSegment";

// A segment as a screen reader meets it: a checkable button, checked only while it is the chosen
// option, whose action chooses it as Space and a click do. (Qt's own button toggled itself: it chose
// nothing, and two segments read as checked.)
class SegmentAccessible final : public QAccessibleWidget {
public:
    explicit SegmentAccessible(QAbstractButton* segment) : QAccessibleWidget(segment, QAccessible::Button) {}

    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Name && widget()->accessibleName().isEmpty()) return segment()->text();
        return QAccessibleWidget::text(textType);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = segment()->isChecked();
        return state;
    }
    // A disabled segment offers no actions, and doAction checks this list, so it then does nothing
    // either.
    QStringList actionNames() const override {
        if (!widget()->isEnabled()) return {};
        return {pressAction(), toggleAction()};
    }
    // Both actions go through click(), which emits clicked and so reaches choose like a pointer
    // click.
    void doAction(const QString& actionName) override {
        if (actionNames().contains(actionName)) segment()->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAbstractButton* segment() const { return static_cast<QAbstractButton*>(widget()); }
};

// Asked before Qt's own factory, which would make a plain button of a segment.
QAccessibleInterface* segmentAccessibleFactory(const QString& className, QObject* object) {
    // Segment declares no Q_OBJECT, so Qt knows it by its base class's name; the property then
    // narrows the match to segments. Returning null leaves the object to the next factory.
    if (!object || className != QLatin1String("QAbstractButton")) return nullptr;
    if (!object->property(pickerSegmentProperty).toBool()) return nullptr;
    return new SegmentAccessible(static_cast<QAbstractButton*>(object));
}

} // namespace

class SegmentedPicker::Segment final : public QAbstractButton {
public:
    Segment(const ViewContext& context, const QString& label, QWidget* parent)
        : QAbstractButton(parent), context_(context) {
        // Before anything asks for the segment's element (naming it does).
        QAccessible::installFactory(segmentAccessibleFactory);
        // Set before the name below, because the factory tests this property when the element is
        // first made.
        setProperty(pickerSegmentProperty, true);
        setText(label);
        setCheckable(true);
        // Exclusivity comes from the picker's index. With auto-exclusion Qt would refuse to
        // uncheck the checked button, which setSelected has to do to the old choice.
        setAutoExclusive(false);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
    }

    // Takes the selection from the picker and keeps both flags for painting. The font weight
    // depends on them, so the label's width can change and the layout is told.
    void setSelected(bool selected, bool pickerEnabled) {
        selected_ = selected;
        pickerEnabled_ = pickerEnabled;
        setChecked(selected);
        setAccessibleDescription(segmentedPickerText(selectedValue(selected, context_.language())));
        const auto style = segmentStyle(selected_, pickerEnabled_, context_.colorScheme());
        setFont(context_.font(FontStyle::caption, style.weight));
        updateGeometry();
        update();
    }

    // The label's width at full size; both size hints and the shrinking in paintEvent start from
    // it.
    double labelAdvance() const { return QFontMetricsF(font()).horizontalAdvance(text()); }

    QSize sizeHint() const override {
        const double width = labelAdvance() + 2 * segmentHorizontalPadding;
        const double height = std::max(QFontMetricsF(font()).height(), context_.buttonMinimumHeight());
        return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
    }

    // What the label needs once shrunk as far as it may be before it is cut.
    QSize minimumSizeHint() const override {
        // Only the text shrinks; the padding on both sides keeps its full width.
        const double width = labelAdvance() * segmentMinimumTextScale + 2 * segmentHorizontalPadding;
        return {static_cast<int>(std::ceil(width)), sizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto style = segmentStyle(selected_, pickerEnabled_, context_.colorScheme());
        QPainter painter(this);
        painter.setOpacity(segmentTrackStyle(context_.colorScheme(), pickerEnabled_).opacity);
        if (style.fill || style.border) {
            const QColor fill =
                style.fill ? context_.color(style.fill->token, style.fill->opacity) : QColor(Qt::transparent);
            const QColor border =
                style.border ? context_.color(style.border->token, style.border->opacity) : QColor(Qt::transparent);
            paintRoundedShape(painter, QRectF(rect()), segmentRadius, fill, border);
        }
        const QRectF textArea = QRectF(rect()).adjusted(segmentHorizontalPadding, 0, -segmentHorizontalPadding, 0);
        QFont drawn = font();
        const double advance = labelAdvance();
        // Shrinks just enough to fit, down to the minimum scale. With a minimum of 0.72, a label
        // 100 wide is drawn at 0.8 in an area of 80, but at 0.72 in one of 60, where the elision
        // below cuts the rest. Testing for a positive advance avoids dividing by zero for an empty
        // label in a segment narrower than its padding.
        if (advance > textArea.width() && advance > 0) {
            const double scale = std::max(segmentMinimumTextScale, textArea.width() / advance);
            drawn.setPointSizeF(drawn.pointSizeF() * scale);
        }
        painter.setFont(drawn);
        painter.setPen(context_.color(style.text));
        const QString shown = QFontMetricsF(drawn).elidedText(text(), Qt::ElideRight, textArea.width());
        painter.drawText(textArea, Qt::AlignCenter, shown);
        // Drawn last, over fill and border, and 1 point further in so that the border stays
        // visible around it.
        if (hasFocus()) {
            paintRoundedShape(painter, QRectF(rect()).adjusted(1, 1, -1, -1), segmentRadius, Qt::transparent,
                              context_.color(ThemeToken::accent, 0.6));
        }
    }

private:
    const ViewContext& context_;
    bool selected_ = false;
    bool pickerEnabled_ = true;
};

SegmentedPicker::SegmentedPicker(const ViewContext& context, const QString& title, const QStringList& labels,
                                 int selectedIndex, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), context_(context), onSelect_(std::move(onSelect)), selectedIndex_(selectedIndex) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Must exist before setOptions, which ends by calling renderNow on it.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    setOptions(labels);
}

// Defined here because destroying the unique_ptr needs StoreBinding as a complete type, and the
// header only declares it.
SegmentedPicker::~SegmentedPicker() = default;

void SegmentedPicker::setOptions(const QStringList& labels) {
    // Views set their options at every render; the same options keep their segments (and the
    // keyboard focus on one), so a render for something else builds no buttons.
    bool unchanged = labels.size() == count();
    for (int index = 0; unchanged && index < labels.size(); ++index)
        unchanged = segments_[static_cast<std::size_t>(index)]->text() == labels[index];
    if (unchanged) return;
    // Deletion waits for the event loop, since new options may arrive from onSelect_ while a
    // segment is still emitting its click. Until then the old buttons are hidden, so they don't
    // show beneath the new ones.
    for (Segment* segment : segments_) segment->deleteLater();
    for (Segment* segment : segments_) segment->hide();
    segments_.clear();
    for (int index = 0; index < labels.size(); ++index) {
        auto* segment = new Segment(context_, labels[index], this);
        // clicked, unlike toggled, is not emitted by setChecked, so rendering never counts as a
        // choice.
        QObject::connect(segment, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        // Qt keeps a child hidden when it is added to a parent already on screen, so it is shown
        // explicitly.
        segment->show();
        segments_.push_back(segment);
    }
    binding_->renderNow();
}

// The index is not range-checked: one that matches no segment, such as -1, leaves them all
// unchecked.
void SegmentedPicker::setSelectedIndex(int index) {
    // Owners set the selection at every render: the same one restyles and lays out nothing.
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    render();
}

// Returns null for an index outside the current options. The pointer is good only until setOptions
// replaces the segments.
QAbstractButton* SegmentedPicker::segment(int index) const {
    return index >= 0 && index < count() ? segments_[static_cast<std::size_t>(index)] : nullptr;
}

void SegmentedPicker::choose(int index) {
    // The segment's own checked state follows the selection, never the click.
    render();
    // Called last, with the old index still selected. Clicking the segment already chosen reports
    // its index too.
    if (onSelect_) onSelect_(index);
}

void SegmentedPicker::render() {
    for (int index = 0; index < count(); ++index) {
        segments_[static_cast<std::size_t>(index)]->setSelected(index == selectedIndex_, isEnabled());
    }
    updateGeometry();
    // Placed directly, because a render that leaves the picker's size unchanged brings no resize
    // event.
    layoutSegments();
    update();
}

// Every segment gets the width of the widest: labels needing 40, 60 and 50 ask for 3 × 60, plus
// two gaps and the track's padding on both sides. With no options the gap count stays at 0 instead
// of going to -1.
QSize SegmentedPicker::sizeHint() const {
    int widest = 0;
    int height = static_cast<int>(std::ceil(context_.buttonMinimumHeight()));
    for (const Segment* segment : segments_) {
        widest = std::max(widest, segment->sizeHint().width());
        height = std::max(height, segment->sizeHint().height());
    }
    const double width = count() * widest + std::max(0, count() - 1) * segmentSpacing + 2 * segmentTrackPadding;
    return {static_cast<int>(std::ceil(width)), height + static_cast<int>(2 * segmentTrackPadding)};
}

// The same sum with each label at its smallest scale; the height does not shrink.
QSize SegmentedPicker::minimumSizeHint() const {
    int widest = 0;
    for (const Segment* segment : segments_) widest = std::max(widest, segment->minimumSizeHint().width());
    const double width = count() * widest + std::max(0, count() - 1) * segmentSpacing + 2 * segmentTrackPadding;
    return {static_cast<int>(std::ceil(width)), sizeHint().height()};
}

// Rounds each segment's two edges rather than its width, so rounding errors don't add up along the
// row. A segment 33.4 wide starting at 35.4 spans 35 to 69 and gets 34 pixels, while its neighbour
// may get 33.
void SegmentedPicker::layoutSegments() {
    const double segmentWidth = segmentWidthFor(width(), count());
    const double height = std::max(0.0, this->height() - 2 * segmentTrackPadding);
    for (int index = 0; index < count(); ++index) {
        const double left = segmentTrackPadding + index * (segmentWidth + segmentSpacing);
        const int x = static_cast<int>(std::lround(left));
        const int right = static_cast<int>(std::lround(left + segmentWidth));
        segments_[static_cast<std::size_t>(index)]->setGeometry(x, static_cast<int>(segmentTrackPadding), right - x,
                                                                static_cast<int>(height));
    }
}

void SegmentedPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSegments();
}

void SegmentedPicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt also sends this when an ancestor is enabled or disabled, so the segments' style follows
    // in that case too.
    if (event->type() == QEvent::EnabledChange) render();
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    const auto track = segmentTrackStyle(context_.colorScheme(), isEnabled());
    QPainter painter(this);
    // The track's opacity is multiplied into both colours here, whereas segments set it on their
    // painter.
    paintRoundedShape(painter, QRectF(rect()), segmentTrackRadius,
                      context_.color(track.fill.token, track.fill.opacity * track.opacity),
                      context_.color(track.border.token, track.border.opacity * track.opacity));
}

} // namespace ulvo
