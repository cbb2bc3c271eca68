#include "Views/MainWindow/Support/SupportViewParts.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "Views/Components/QuillanePanelFrame.h"
#include "Views/Components/QuillaneTextLayout.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"

namespace ulvo {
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
