/*
 * Builds the labels, cards and dividers that the support views are assembled from, and swaps a
 * section's body on redraw. The widgets come back parented but in no layout, so placing them is up
 * to the caller. Colours and fonts are fixed at creation, which is why a change of theme needs a
 * rebuild.
 */
#include "Views/MainWindow/Support/SupportViewParts.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "Views/Components/PanelFrame.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {
// Changes a copy of the widget's palette and sets it back, which leaves the other roles as they
// were. Setting the foreground role makes the widget draw with the colour just stored, whatever
// role it had before.
void setSupportTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    // Inside a button a label draws with the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
    widget.setForegroundRole(QPalette::WindowText);
}

QLabel* makeSupportWrappingLabel(const ViewContext& context, const QString& text, FontStyle style,
                                 std::optional<FontWeight> weight, const QColor& color, QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    label->setText(text);
    label->setFont(context.font(style, weight));
    applyMultilineText(*label, Qt::AlignLeading);
    setSupportTextColor(*label, color);
    return label;
}

QLabel* makeSupportBodyLabel(const ViewContext& context, const QString& text, const QColor& color, QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    label->setText(text);
    label->setFont(context.defaultFont());
    applyMultilineText(*label, Qt::AlignLeading);
    setSupportTextColor(*label, color);
    return label;
}

PanelFrame* makeSupportCard(const ViewContext& context, PanelKind kind, double padding, double cornerRadius,
                            QWidget* parent) {
    auto* card = new PanelFrame(context, kind, padding, cornerRadius, parent);
    // An empty alignment lets the content take all the width the card offers.
    card->contentLayout()->setAlignment(Qt::Alignment());
    return card;
}

QWidget* makeSupportDivider(const QColor& color, QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setFixedHeight(1);
    divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A plain QWidget does not fill its own background, so without this the palette's Window
    // colour would not show.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, color);
    divider->setPalette(palette);
    return divider;
}

QVBoxLayout* replaceSupportBody(QWidget& owner, QVBoxLayout& layout, QWidget*& body, int spacing) {
    // On the first render body is null and there is nothing to remove.
    if (body) {
        layout.removeWidget(body);
        // The old body remains a child of the owner until the event loop deletes it, so it is
        // hidden now to keep it from showing alongside the new one.
        body->hide();
        body->deleteLater();
    }
    body = new QWidget(&owner);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace ulvo
