/*
 * Lays out a warning symbol, two wrapping texts and a refresh button in one centred column. The
 * constructor fixes the structure and connects the button, while render() supplies the words,
 * fonts and colours and has to run again when the language or theme changes. A click only asks the
 * store to refresh; the view does not hide itself.
 */
#include "Views/Panel/MenuPanelNoDisplayState.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Panel/MenuPanelHeaderView.h"
#include "Views/Panel/MenuPanelPaintedButton.h"
#include "Views/Panel/MenuPanelSymbol.h"

namespace ulvo {

MenuPanelNoDisplayState::MenuPanelNoDisplayState(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(12);
    // This stretch and the equal one at the end share the spare height, so the column stays in the
    // middle when the minimum height of 220 exceeds what it needs.
    layout->addStretch(1);
    icon_ = new MenuPanelSymbol(MenuPanelSymbol::Shape::displayWarning, 34, this);
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    title_ = new WrappingLabel(this);
    description_ = new WrappingLabel(this);
    for (QLabel* label : {title_, description_}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    refresh_ = new MenuPanelPaintedButton(this);
    refresh_->setSymbol("arrow.clockwise");
    // The header's refresh button calls the same function, so both start the same kind of refresh.
    connect(refresh_, &QAbstractButton::clicked, this, [this] { menuPanelRefreshDisplays(context_); });
    layout->addWidget(refresh_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setMinimumHeight(220);
}

void MenuPanelNoDisplayState::render() {
    icon_->setColor(context_.secondaryLabelColor());
    title_->setText(context_.text("디스플레이 없음"));
    title_->setFont(context_.font(FontStyle::title3, FontWeight::semibold));
    description_->setText(context_.text("활성 모니터를 찾지 못했습니다. 케이블을 확인한 뒤 다시 검색하세요."));
    description_->setFont(context_.font(FontStyle::callout));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    QPalette descriptionPalette = description_->palette();
    descriptionPalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    description_->setPalette(descriptionPalette);

    refresh_->setText(context_.text("다시 검색"));
    refresh_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    refresh_->setToolTip(context_.text("연결된 디스플레이 목록과 현재 값을 다시 읽습니다."));
    // The values follow the order of Look's fields, ending with corner radius, horizontal padding,
    // vertical padding and minimum height. The cast drops a fraction: 30.8 becomes 30.
    refresh_->setLook({context_.color(ThemeToken::accent), context_.color(ThemeToken::accent),
                       context_.color(ThemeToken::onAccent), 6, 14, 6,
                       static_cast<int>(context_.buttonMinimumHeight())});
}

QString MenuPanelNoDisplayState::titleText() const {
    return title_->text();
}

} // namespace ulvo
