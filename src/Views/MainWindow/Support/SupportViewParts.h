#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "Models/Theme/QuillaneTypography.h"

#include "Models/Components/QuillaneChromeStyle.h"

class QLabel;
class QWidget;

namespace ulvo {

class QuillanePanelFrame;
class QuillaneViewContext;

// Small building blocks the support page, its sections and the no-display states share. Main
// thread only.

// A wrapped plain-text label (never cut, grows downwards) in `style` and `color`.
QLabel* makeSupportWrappingLabel(const QuillaneViewContext& context, const QString& text, QuillaneFontStyle style,
                                 std::optional<QuillaneFontWeight> weight, const QColor& color, QWidget* parent);
// The same in the window's default font.
QLabel* makeSupportBodyLabel(const QuillaneViewContext& context, const QString& text, const QColor& color,
                             QWidget* parent);
// A one-point hairline across the width, in `color`.
QWidget* makeSupportDivider(const QColor& color, QWidget* parent);
// A card of the component library whose content fills the card's width (the library's frame keeps
// its content at its natural width, at the left).
QuillanePanelFrame* makeSupportCard(const QuillaneViewContext& context, QuillanePanelKind kind, double padding,
                                    double cornerRadius, QWidget* parent);
// Sets the text colour of a label (or any widget drawing with its window-text role).
void setSupportTextColor(QWidget& widget, const QColor& color);

// Keeps the keyboard focus through a rebuild of the controls inside `scope`. When a focused control
// is hidden, Qt hands the focus on to the next control of the window, and a scroll area on the way
// scrolls to that control: a page rebuilt because the store changed would move with no request, and
// its user would lose the control they were on. Made before the old controls are hidden, the keeper
// notes the place of the window's focused control among the controls of `scope` and takes the focus
// off it; when it goes, once the new controls are in, it gives the focus to the control in the same
// place. The old controls must be hidden (`hide()`) by then; a build with fewer controls leaves the
// focus with nobody.
class SupportFocusKeeper {
public:
    explicit SupportFocusKeeper(QWidget& scope);
    ~SupportFocusKeeper();
    SupportFocusKeeper(const SupportFocusKeeper&) = delete;
    SupportFocusKeeper& operator=(const SupportFocusKeeper&) = delete;

private:
    QWidget& scope_;
    int place_ = -1;
};

} // namespace ulvo
