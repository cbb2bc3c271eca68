/*
 * Shows a rounded, warning-coloured notice for as long as the store holds one, and hides itself
 * otherwise. The constructor builds the labels and the button without any text; render() then sets
 * texts, fonts and colours together, so a change of language or theme takes the same path as a new
 * notice. The button only tells the store to dismiss: the view itself hides in render(), once the
 * store's value is empty.
 */
#include "Views/MainWindow/StoredSettingsDamageNoticeView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

StoredSettingsDamageNoticeView::StoredSettingsDamageNoticeView(ViewContext& context, QWidget* parent)
    : QFrame(parent), context_(context) {
    setObjectName(QStringLiteral("storedSettingsDamageNotice"));
    // Qt then paints no background of its own, so the corners outside the rounded shape show what
    // lies behind.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = new WrappingLabel(this);
    title_->setObjectName(QStringLiteral("storedSettingsDamageNoticeTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    texts->addWidget(title_);
    explanation_ = new WrappingLabel(this);
    explanation_->setObjectName(QStringLiteral("storedSettingsDamageNoticeExplanation"));
    explanation_->setTextFormat(Qt::PlainText);
    explanation_->setWordWrap(true);
    texts->addWidget(explanation_);
    detail_ = new WrappingLabel(this);
    detail_->setObjectName(QStringLiteral("storedSettingsDamageNoticeDetail"));
    // The notice holds file names: shown as they are, and selectable so that the kept copy's path
    // can be copied.
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    texts->addWidget(detail_);
    // The texts take all the spare width and the button keeps its own.
    row->addLayout(texts, 1);
    dismiss_ = new ChipButton(context_, QString(), ChipProminence::neutral, this);
    dismiss_->setObjectName(QStringLiteral("storedSettingsDamageNoticeDismiss"));
    row->addWidget(dismiss_, 0, Qt::AlignTop);
    connect(dismiss_, &QAbstractButton::clicked, this,
            [this] { context_.facets().displays.dismissStoredSettingsDamageNotice(); });

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(context_.state().storedSettingsDamageNotice);
    context_.watchEnvironment(*binding_);
    // Settles at once whether the notice shows, and gives the labels and the button their first
    // texts.
    binding_->renderNow();
}

StoredSettingsDamageNoticeView::~StoredSettingsDamageNoticeView() = default;

void StoredSettingsDamageNoticeView::render() {
    const auto& notice = context_.state().storedSettingsDamageNotice.value();
    setVisible(notice.has_value());
    // Without a notice there is nothing to word. The old texts stay in the hidden labels until the
    // next notice overwrites them.
    if (!notice) return;
    title_->setText(context_.text("저장된 설정을 읽지 못해 따로 보관했습니다"));
    title_->setFont(context_.font(FontStyle::headline, FontWeight::semibold));
    // palette() gives a read-only view, so a copy is changed and set back. WindowText is the role
    // a label draws its text with; the other roles stay as they were.
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    title_->setPalette(titlePalette);
    explanation_->setText(context_.text(
        "Ulvo는 기본 설정으로 다시 시작했습니다. 읽지 못한 내용은 지우지 않고 아래에 적힌 사본으로 남겨 두었습니다."));
    explanation_->setFont(context_.font(FontStyle::callout));
    QPalette explanationPalette = explanation_->palette();
    explanationPalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    explanation_->setPalette(explanationPalette);
    // Which file or record, and where its copy is kept, in the interface's language.
    detail_->setText(context_.text(*notice));
    detail_->setFont(context_.font(FontStyle::caption));
    QPalette detailPalette = detail_->palette();
    detailPalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    detail_->setPalette(detailPalette);
    dismiss_->setText(context_.text("닫기"));
    dismiss_->setAccessibleName(context_.text("저장된 설정 알림 닫기"));
    // Name and description are read back from the labels, so this has to come after their texts
    // are set.
    setAccessibleName(title_->text());
    setAccessibleDescription(explanation_->text() + QLatin1Char('\n') + detail_->text());
    // New texts can wrap to another height, which the parent layout has to learn of; update()
    // repaints the background in the current colours.
    updateGeometry();
    update();
}

void StoredSettingsDamageNoticeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // The 1-pixel pen is centred on the path, so half a pixel of inset keeps the whole line
    // inside. In a widget 200 wide the path runs from 0.5 to 199.5 and the line covers 0 to 1 and
    // 199 to 200.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // Filled before the outline, which would otherwise be tinted by the fill along its inner half.
    painter.fillPath(path, context_.color(ThemeToken::warning, 0.16, 0.12));
    painter.setPen(QPen(context_.color(ThemeToken::warning, 0.5), 1));
    painter.drawPath(path);
}

} // namespace ulvo
