#pragma once

#include "Views/Components/LayoutButton.h"

class QHBoxLayout;

namespace ulvo {

// A plain button whose whole rectangle takes clicks, holding a row of its own child views (which
// let the clicks through). Draws only a focus ring; read as one element by its accessible name.
// Main thread only.
class SupportRowButton final : public LayoutButton {
public:
    explicit SupportRowButton(QWidget* parent = nullptr);

    QHBoxLayout& row() const { return *row_; }
    // Adds a child view that lets the clicks reach the button.
    void addContent(QWidget* content, int stretch = 0, Qt::Alignment alignment = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
};

} // namespace ulvo
