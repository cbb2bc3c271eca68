#include "Views/MainWindow/Support/SupportViewParts.h"

#include <QFont>
#include <QList>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "Views/Components/QuillanePanelFrame.h"
#include "Views/Components/QuillaneTextLayout.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"

namespace ulvo {
namespace {

// The controls inside `scope` that can take the keyboard focus, in the order they were made, leaving
// out those hidden on purpose (with every control under them): the old controls of a rebuild.
QList<QWidget*> supportFocusableControls(const QWidget& scope) {
    const auto hiddenOnPurpose = [&scope](const QWidget* widget) {
        for (; widget && widget != &scope; widget = widget->parentWidget()) {
            if (widget->testAttribute(Qt::WA_WState_Hidden) && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
                return true;
        }
        return false;
    };
    QList<QWidget*> controls;
    for (QWidget* widget : scope.findChildren<QWidget*>()) {
        if (widget->focusPolicy() != Qt::NoFocus && !hiddenOnPurpose(widget)) controls.push_back(widget);
    }
    return controls;
}

} // namespace

SupportFocusKeeper::SupportFocusKeeper(QWidget& scope) : scope_(scope) {
    // The window's focus widget, active or not: an inactive window gives it back when it is active.
    QWidget* focused = scope.window()->focusWidget();
    if (!focused || !scope.isAncestorOf(focused)) return;
    place_ = static_cast<int>(supportFocusableControls(scope).indexOf(focused));
    focused->clearFocus();
}

SupportFocusKeeper::~SupportFocusKeeper() {
    if (place_ < 0) return;
    const auto controls = supportFocusableControls(scope_);
    if (place_ < controls.size()) controls[place_]->setFocus(Qt::OtherFocusReason);
}

void setSupportTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    // Inside a button a label draws with the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
    widget.setForegroundRole(QPalette::WindowText);
}

QLabel* makeSupportWrappingLabel(const QuillaneViewContext& context, const QString& text, QuillaneFontStyle style,
                                 std::optional<QuillaneFontWeight> weight, const QColor& color, QWidget* parent) {
    auto* label = new QuillaneWrappingLabel(parent);
    label->setText(text);
    label->setFont(context.font(style, weight));
    applyQuillaneMultilineText(*label, Qt::AlignLeading);
    setSupportTextColor(*label, color);
    return label;
}

QLabel* makeSupportBodyLabel(const QuillaneViewContext& context, const QString& text, const QColor& color,
                             QWidget* parent) {
    auto* label = new QuillaneWrappingLabel(parent);
    label->setText(text);
    label->setFont(context.defaultFont());
    applyQuillaneMultilineText(*label, Qt::AlignLeading);
    setSupportTextColor(*label, color);
    return label;
}

QuillanePanelFrame* makeSupportCard(const QuillaneViewContext& context, QuillanePanelKind kind, double padding,
                                    double cornerRadius, QWidget* parent) {
    auto* card = new QuillanePanelFrame(context, kind, padding, cornerRadius, parent);
    card->contentLayout()->setAlignment(Qt::Alignment());
    return card;
}

QWidget* makeSupportDivider(const QColor& color, QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setFixedHeight(1);
    divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, color);
    divider->setPalette(palette);
    return divider;
}

} // namespace ulvo
