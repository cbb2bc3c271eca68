/*
 * Places a chip button over its explanation and passes each click on to the stored action. The
 * constructor builds the widgets without texts; render(), run through the StoreBinding, looks up
 * the Korean sources and sets font and colour, so they can follow the environment.
 */
#include "Views/Settings/SettingsActionCard.h"

#include <QVBoxLayout>
#include <utility>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsLabelStyle.h"

namespace ulvo {

SettingsActionCard::SettingsActionCard(const ViewContext& context, std::string titleKorean, std::string detailKorean,
                                       ChipProminence prominence, std::function<void()> action, QWidget* parent)
    : QWidget(parent), context_(context), titleKorean_(std::move(titleKorean)), detailKorean_(std::move(detailKorean)),
      action_(std::move(action)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    button_ = new ChipButton(context_, QString(), prominence, this);
    detail_ = new WrappingLabel(this);
    applyMultilineText(*detail_, Qt::AlignLeft);
    column->addWidget(button_, 0, Qt::AlignLeft);
    column->addWidget(detail_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // An empty action makes the click do nothing, where calling it would throw
    // std::bad_function_call. With `this` as the receiver the connection ends with the card.
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
    // Needs the button and label to exist, since renderNow() below fills them.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsActionCard::~SettingsActionCard() = default;

void SettingsActionCard::render() {
    button_->setText(context_.text(titleKorean_));
    button_->setAccessibleDescription(context_.text(detailKorean_));
    // A new text can change the width the button needs, so the layout is told to ask for its size
    // again.
    button_->updateGeometry();
    detail_->setText(context_.text(detailKorean_));
    styleSettingsLabel(*detail_, context_.font(FontStyle::caption), context_.secondaryLabelColor());
}

} // namespace ulvo
