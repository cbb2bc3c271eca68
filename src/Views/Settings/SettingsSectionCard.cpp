/*
 * Assembles a settings card: a soft panel holding a header row with icon and title, and below it a
 * separate layout that callers fill. The constructor fixes the structure, while render() supplies
 * the tint, title text and font from the context. The current ink is kept in a member shared by
 * render() and setInk(), so a changed ink survives later renders.
 */
#include "Views/Settings/SettingsSectionCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/GlyphIcon.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsLabelStyle.h"

namespace ulvo {

namespace {

// A one-point line in the border colour across the card's content.
class SettingsCardDivider final : public QWidget {
public:
    SettingsCardDivider(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    // The colour is looked up at paint time, so a divider needs no binding; a repaint picks up the
    // current theme.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), context_.color(ThemeToken::border));
    }

private:
    const ViewContext& context_;
};

} // namespace

SettingsSectionCard::SettingsSectionCard(const ViewContext& context, std::string titleKorean, Glyph glyph,
                                         SettingsInk ink, QWidget* parent)
    : QWidget(parent), context_(context), titleKorean_(std::move(titleKorean)), ink_(ink) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame_ = new PanelFrame(context_, PanelKind::soft, 14, 16, this);
    outer->addWidget(frame_);
    auto* column = frame_->contentLayout();
    column->setSpacing(10);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    // The 22-point icon sits centred in a 28-point square, so titles line up across cards.
    auto* iconSlot = new QWidget(frame_);
    iconSlot->setFixedSize(28, 28);
    auto* iconLayout = new QHBoxLayout(iconSlot);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    // The invalid colour is a placeholder until the first render sets the tint.
    icon_ = new GlyphIcon(glyph, 22, 1.6, QColor(), iconSlot);
    iconLayout->addWidget(icon_, 0, Qt::AlignCenter);
    title_ = new WrappingLabel(frame_);
    applyMultilineText(*title_, Qt::AlignLeft);
    setAccessibleRole(*title_, AccessibleRole::heading);
    // Top alignment keeps the icon beside the first line when a long title wraps.
    header->addWidget(iconSlot, 0, Qt::AlignTop);
    header->addWidget(title_, 1);
    column->addLayout(header);
    // Nested in its own layout, so whatever callers add or insert stays below the header.
    content_ = new QVBoxLayout();
    content_->setSpacing(10);
    column->addLayout(content_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsSectionCard::~SettingsSectionCard() = default;

// The line lands after the content added so far, so call it between the items it should separate.
void SettingsSectionCard::addDivider() {
    content_->addWidget(new SettingsCardDivider(context_, frame_));
}

// Stores the ink before tinting; otherwise the next render() would bring back the old one. The
// title keeps its colour.
void SettingsSectionCard::setInk(SettingsInk ink) {
    ink_ = ink;
    icon_->setTint(context_.color(settingsInkToken(ink_)));
}

void SettingsSectionCard::render() {
    icon_->setTint(context_.color(settingsInkToken(ink_)));
    title_->setText(context_.text(titleKorean_));
    styleSettingsLabel(*title_, context_.font(FontStyle::body, FontWeight::semibold), context_.primaryLabelColor());
}

} // namespace ulvo
