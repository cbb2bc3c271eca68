#pragma once

#include <QRectF>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/Components/RingGaugeGeometry.h"
#include "Models/Components/RingGaugeInteraction.h"

namespace ulvo {

class ViewContext;
class StoreBinding;
struct SpokenValueScale;

// A circular gauge showing one value on an arc of 270°. Dragging anywhere on the gauge previews
// (`onPreview`) and writes once at release (`onCommit`); the arrow keys, while the gauge has focus,
// write one `nudgeStep` at once. The gauge never calls the store: its owner decides what a preview
// and a written value do, and feeds the committed value back with `setValue`. Hidden mid-drag, it
// previews the committed value so that the owner drops its preview.
//
// The ring is drawn in a stack of fixed aspect ratio at the leading edge of the widget; the
// pointer is read in the same stack's coordinates, so the handle follows the pointer exactly.
// Main thread only; `context` outlives the view.
class RingGaugeView final : public QWidget {
public:
    struct Configuration {
        // Korean source texts: the accessible name, and the line under the value.
        std::string title;
        std::string subtitle;
        double lower = 0;
        double upper = 1;
        std::function<std::string(double)> valueFormatter;
        double nudgeStep = 0.05;
        double trackLineWidth = 12;
        double handleDiameter = 20;
    };

    RingGaugeView(const ViewContext& context, Configuration configuration, double value, QWidget* parent = nullptr);
    ~RingGaugeView() override;

    const Configuration& configuration() const { return configuration_; }
    // The line under the value (Korean source text), for an owner whose line follows a state.
    void setSubtitle(std::string subtitle);
    // Where the value cannot reach the screen: the gauge takes no input, is drawn faded, and
    // assistive technology is told `reason` (in the language shown) as its description. An empty
    // reason makes it usable again.
    void setUnavailableReason(const QString& reason);

    // The committed value (what the owner's binding holds).
    void setValue(double value);
    double value() const { return value_; }
    double shownValue() const { return interaction_.shownValue(value_); }
    bool isDragging() const { return interaction_.isDragging(); }

    // Called with every dragged value; with the committed value when a drag is abandoned.
    void setOnPreview(std::function<void(double)> onPreview) { onPreview_ = std::move(onPreview); }
    // Called with every written value (release of a drag, a key step).
    void setOnCommit(std::function<void(double)> onCommit) { onCommit_ = std::move(onCommit); }

    // Where the ring is drawn now, in widget coordinates, for tests and for the owner's layout.
    RingGaugeRect stackRect() const;
    RingGaugeLayout currentLayout() const;
    // Where "낮음" and "높음" are drawn (widget coordinates): at the layout's label points, moved
    // out along their rays where a larger text would reach under the handle at that end.
    std::array<QRectF, 2> endLabelRects() const;

    // What assistive technology reads as the gauge's value: the formatted shown value.
    QString accessibleValueText() const;
    // The numbers behind that text, in the unit it shows; nothing when the texts show no number.
    std::optional<SpokenValueScale> accessibleValueScale() const;
    // The adjustable action: increment acts as the right arrow, decrement as the left.
    void accessibilityIncrement();
    void accessibilityDecrement();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void render();
    void apply(const RingGaugeEffect& effect);
    RingGaugePoint stackPoint(const QPointF& widgetPoint) const;
    std::string formatted(double value) const;

    const ViewContext& context_;
    Configuration configuration_;
    double value_;
    RingGaugeInteraction interaction_;
    std::function<void(double)> onPreview_;
    std::function<void(double)> onCommit_;
    std::unique_ptr<StoreBinding> binding_;
    QString unavailableReason_;
};

} // namespace ulvo
