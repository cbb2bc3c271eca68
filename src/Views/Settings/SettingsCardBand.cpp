/*
 * Stacks a heading over an empty layout that callers fill. The title is kept as its source string
 * and translated in render(), which is also the binding's callback, so language, font and colour
 * are looked up anew on each pass.
 */
#include "Views/Settings/SettingsCardBand.h"

#include <QVBoxLayout>
#include <utility>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsLabelStyle.h"

namespace ulvo {

SettingsCardBand::SettingsCardBand(const ViewContext& context, std::string titleKorean, QWidget* parent)
    : QWidget(parent), context_(context), titleKorean_(std::move(titleKorean)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    title_ = new WrappingLabel(this);
    applyMultilineText(*title_, Qt::AlignLeft);
    setAccessibleRole(*title_, AccessibleRole::heading);
    column->addWidget(title_);
    // No margins or spacing of its own, so gaps between added items are up to the caller.
    content_ = new QVBoxLayout();
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    column->addLayout(content_);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsCardBand::~SettingsCardBand() = default;

void SettingsCardBand::render() {
    title_->setText(context_.text(titleKorean_));
    QFont font = context_.font(FontStyle::subheadline, FontWeight::semibold);
    // An absolute 0.4 pixels between letters, not a percentage. The font is fetched anew each
    // pass, so this has to be set again.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    styleSettingsLabel(*title_, font, context_.color(ThemeToken::textPrimary));
}

} // namespace ulvo
