#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "Models/Theme/Typography.h"

#include "Models/Components/ChromeStyle.h"

class QLabel;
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
// Sets the text colour of a label (or any widget drawing with its window-text role).
void setSupportTextColor(QWidget& widget, const QColor& color);

} // namespace ulvo
