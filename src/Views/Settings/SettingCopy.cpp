/*
 * Shows a setting's title and explanation, and renders them again when its StoreBinding calls for
 * it. The Korean source texts are stored and looked up at each render, so a language change needs
 * no new texts from the owner. setTexts() renders directly, without the binding.
 */
#include "Views/Settings/SettingCopy.h"

#include <QVBoxLayout>
#include <utility>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsLabelStyle.h"

namespace ulvo {

SettingCopy::SettingCopy(const ViewContext& context, std::string titleKorean, std::string detailKorean, QWidget* parent)
    : QWidget(parent), context_(context), titleKorean_(std::move(titleKorean)), detailKorean_(std::move(detailKorean)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    title_ = new WrappingLabel(this);
    detail_ = new WrappingLabel(this);
    applyMultilineText(*title_, Qt::AlignLeft);
    applyMultilineText(*detail_, Qt::AlignLeft);
    column->addWidget(title_);
    column->addWidget(detail_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Set up after the labels, which render() uses. As the last member, the binding is destroyed
    // first, while the strings its callback reads still exist.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined where StoreBinding is a complete type, which unique_ptr needs to delete it.
SettingCopy::~SettingCopy() = default;

void SettingCopy::setTexts(std::string titleKorean, std::string detailKorean) {
    titleKorean_ = std::move(titleKorean);
    detailKorean_ = std::move(detailKorean);
    render();
}

void SettingCopy::render() {
    title_->setText(context_.text(titleKorean_));
    styleSettingsLabel(*title_, context_.font(FontStyle::caption, FontWeight::semibold), context_.primaryLabelColor());
    detail_->setText(context_.text(detailKorean_));
    // A hidden label takes no room in the column, so an empty explanation leaves neither a blank
    // line nor the 4-point gap.
    detail_->setVisible(!detailKorean_.empty());
    styleSettingsLabel(*detail_, context_.font(FontStyle::caption), context_.secondaryLabelColor());
}

} // namespace ulvo
