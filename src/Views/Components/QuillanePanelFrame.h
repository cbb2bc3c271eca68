#pragma once

#include <QWidget>
#include <memory>

#include "Models/Components/QuillaneChromeStyle.h"

class QVBoxLayout;

namespace ulvo {

class QuillaneViewContext;
class StoreBinding;

// A card that holds other views: the ordinary soft panel or the emphasised hero panel, a rounded
// rectangle in the theme's panel colours with a 1-point border and a soft shadow. It fills the
// width it is offered and starts its content at the left, `padding` in from the card's edge. The
// shadow needs room of its own, so the card keeps a small margin around its shape. Main thread
// only; `context` outlives the view.
class QuillanePanelFrame final : public QWidget {
public:
    QuillanePanelFrame(const QuillaneViewContext& context, QuillanePanelKind kind, double padding = 14,
                       double cornerRadius = 16, QWidget* parent = nullptr);
    ~QuillanePanelFrame() override;

    // The layout the card's content goes into.
    QVBoxLayout* contentLayout() const { return content_; }
    QuillanePanelKind kind() const { return kind_; }
    // The card's own rectangle inside the widget (without the shadow's margin).
    QRectF shapeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const QuillaneViewContext& context_;
    QuillanePanelKind kind_;
    double padding_;
    double cornerRadius_;
    QVBoxLayout* content_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
