/*
 * Shows one key feedback as a symbol beside a title and a message, on a rounded card painted by
 * hand. render() composes both texts from the feedback it is handed and keeps no copy of it, so
 * the caller has to pass it again for a new language or a renamed display to show. The text
 * getters read the labels back and give empty strings until the first render().
 */
#include "Views/Panel/MenuPanelHotKeyFeedbackBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Panel/MenuPanelSymbol.h"

namespace ulvo {

MenuPanelHotKeyFeedbackBanner::MenuPanelHotKeyFeedbackBanner(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(10);
    icon_ = new MenuPanelSymbol(MenuPanelSymbol::Shape::hardwareDirect, 28, this);
    icon_->setFixedSize(28, 28);
    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new WrappingLabel(this);
    message_ = new WrappingLabel(this);
    for (QLabel* label : {title_, message_}) {
        label->setWordWrap(true);
        // The message carries a display name; a label left to detect rich text could take tags in
        // it as markup.
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    // The stretch of 1 gives the texts the width that the icon and the spacings leave.
    layout->addLayout(texts, 1);
    // The texts stop at least 8 points short of the banner's right edge.
    layout->addSpacing(8);
}

void MenuPanelHotKeyFeedbackBanner::render(const BrightnessHotKeyFeedback& feedback) {
    icon_->setColor(context_.color(ThemeToken::accentText));
    // Put together from its parts in the language shown now, so that the banner a key left
    // follows a change of language: the title, the display's label as the store gives it now
    // (the name kept with the feedback when the display has gone), the level and the detail.
    const Language language = context_.language();
    const QString title = QString::fromStdString(feedback.title.in(language));
    QString name = QString::fromStdString(feedback.displayName.in(language));
    if (feedback.displayID) {
        const std::string label = context_.facets().displays.displayLabel(*feedback.displayID);
        if (!label.empty()) name = QString::fromStdString(label);
    }
    // The level is optional and added as it stands, with no percent sign of its own. Title
    // "Brightness", name "Desk", level "40%" and detail "Saved" give "Brightness: Desk 40% —
    // Saved"; without a level the dash follows the name.
    QString message = title + QStringLiteral(": ") + name;
    if (feedback.percentText) message += u' ' + QString::fromStdString(*feedback.percentText);
    message += QStringLiteral(" \u2014 ") + QString::fromStdString(feedback.detail.in(language));
    title_->setText(title);
    title_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    message_->setText(message);
    message_->setFont(context_.font(FontStyle::caption2, FontWeight::regular));
    // Starting from the label's own palette changes the text colour alone and leaves the other
    // roles.
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    message_->setPalette(messagePalette);
    // Taken from the labels, so this has to follow the setText() calls above.
    setAccessibleName(title_->text());
    setAccessibleDescription(message_->text());
    update();
}

QString MenuPanelHotKeyFeedbackBanner::titleText() const {
    return title_->text();
}

QString MenuPanelHotKeyFeedbackBanner::messageText() const {
    return message_->text();
}

void MenuPanelHotKeyFeedbackBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(context_.color(ThemeToken::accentSoft, 0.28, 0.52));
    painter.setPen(QPen(context_.color(ThemeToken::accent, 0.28), 1));
    // The half-unit inset keeps the 1-wide border inside the widget; on the bare edge its outer
    // half would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace ulvo
