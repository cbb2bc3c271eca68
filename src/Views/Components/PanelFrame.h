#pragma once

#include <QWidget>
#include <memory>

#include "Models/Components/ChromeStyle.h"

class QVBoxLayout;

namespace ulvo {

class ViewContext;
class StoreBinding;

// A card that holds other views: the ordinary soft panel or the emphasised hero panel, a rounded
// rectangle in the theme's panel colours with a 1-point border and a soft shadow. It fills the
// width it is offered and starts its content at the left, `padding` in from the card's edge. The
// shadow needs room of its own, so the card keeps a small margin around its shape. Main thread
// only; `context` outlives the view.
class PanelFrame final : public QWidget {
public:
    PanelFrame(const ViewContext& context, PanelKind kind, double padding = 14, double cornerRadius = 16,
               QWidget* parent = nullptr);
    ~PanelFrame() override;

    // The layout the card's content goes into.
    QVBoxLayout* contentLayout() const { return content_; }
    PanelKind kind() const { return kind_; }
    // The card's own rectangle inside the widget (without the shadow's margin).
    QRectF shapeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    PanelKind kind_;
    double padding_;
    double cornerRadius_;
    QVBoxLayout* content_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
