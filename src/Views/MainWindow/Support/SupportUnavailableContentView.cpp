/*
 * Stacks a symbol, a title and a description once, in the constructor. Texts and colours are taken
 * at that moment and nothing here refreshes them, so an owner that needs other colours or wording
 * has to build a new view or change the labels itself.
 */
#include "Views/MainWindow/Support/SupportUnavailableContentView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportSymbolView.h"
#include "Views/MainWindow/Support/SupportViewParts.h"

namespace ulvo {

SupportUnavailableContentView::SupportUnavailableContentView(const ViewContext& context, const std::string& symbolName,
                                                             const QString& title, const QString& description,
                                                             QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    auto* symbol = new SupportSymbolView(context, symbolName, 36, SupportSymbolView::Look::plain, this);
    symbol->setColor(context.secondaryLabelColor());
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    title_ = makeSupportWrappingLabel(context, title, FontStyle::title3, FontWeight::semibold,
                                      context.primaryLabelColor(), this);
    description_ = makeSupportWrappingLabel(context, description, FontStyle::callout, std::nullopt,
                                            context.secondaryLabelColor(), this);
    // Replaces the leading alignment the label helper applied. The labels are added without a
    // layout alignment, so they span the full width and centre each wrapped line within it.
    for (QLabel* label : {title_, description_}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(label);
    }
    // Gives the view itself the title and description, so it can be announced as a whole.
    setAccessibleName(title);
    setAccessibleDescription(description);
}

} // namespace ulvo
