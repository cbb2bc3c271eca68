#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "Models/Theme/Typography.h"

#include "Models/Components/ChromeStyle.h"

class QLabel;
class QVBoxLayout;
class QWidget;

namespace ulvo {

class PanelFrame;
class ViewContext;

// Small building blocks the support page, its sections and the no-display states share. Main
// thread only.

// A wrapped plain-text label (never cut, grows downwards) in `style` and `color`.
QLabel* makeSupportWrappingLabel(const ViewContext& context, const QString& text, FontStyle style,
                                 std::optional<FontWeight> weight, const QColor& color, QWidget* parent);
// The same in the window's default font.
QLabel* makeSupportBodyLabel(const ViewContext& context, const QString& text, const QColor& color, QWidget* parent);
// A one-point hairline across the width, in `color`.
QWidget* makeSupportDivider(const QColor& color, QWidget* parent);
// A card of the component library whose content fills the card's width (the library's frame keeps
// its content at its natural width, at the left).
PanelFrame* makeSupportCard(const ViewContext& context, PanelKind kind, double padding, double cornerRadius,
                            QWidget* parent);
// For a section that rebuilds its body on every render: takes `body` (if any) out of `layout` and
// deletes it later (one of its buttons may be what asked for the render), and makes a new, empty
// body of `owner` in its place, whose margin-less column with `spacing` is returned. The caller
// adds `body` to `layout` once it is filled.
QVBoxLayout* replaceSupportBody(QWidget& owner, QVBoxLayout& layout, QWidget*& body, int spacing);
// Sets the text colour of a label (or any widget drawing with its window-text role).
void setSupportTextColor(QWidget& widget, const QColor& color);

} // namespace ulvo
