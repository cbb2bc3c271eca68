#include "Views/Panel/MenuPanelHotKeyFeedbackBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"
#include "Views/Panel/MenuPanelSymbol.h"

namespace ulvo {

MenuPanelHotKeyFeedbackBanner::MenuPanelHotKeyFeedbackBanner(QuillaneViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(10);
    icon_ = new MenuPanelSymbol(MenuPanelSymbol::Shape::hardwareDirect, 24, this);
    icon_->setFixedSize(28, 28);
    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QuillaneWrappingLabel(this);
    message_ = new QuillaneWrappingLabel(this);
    for (QLabel* label : {title_, message_}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
}

void MenuPanelHotKeyFeedbackBanner::render(const BrightnessHotKeyFeedback& feedback) {
    icon_->setColor(context_.color(QuillaneThemeToken::accentText));
    title_->setText(context_.text(feedback.title));
    title_->setFont(context_.font(QuillaneFontStyle::caption, QuillaneFontWeight::semibold));
    message_->setText(context_.text(feedback.message()));
    message_->setFont(context_.font(QuillaneFontStyle::caption2, QuillaneFontWeight::regular));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    message_->setPalette(messagePalette);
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
    painter.setBrush(context_.color(QuillaneThemeToken::accentSoft, 0.28, 0.52));
    painter.setPen(QPen(context_.color(QuillaneThemeToken::accent, 0.28), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace ulvo
