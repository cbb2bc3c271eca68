#include "Views/MainWindow/Support/SupportPageView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Models/Navigation/MainWindowNavigation.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/MainWindow/DisplayDetailForm.h"

namespace ulvo {

SupportPageView::SupportPageView(DisplayDetailForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("supportPage"));
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(16);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    stack_->addWidget(title_);
    stack_->addStretch(1);

    binding_ = std::make_unique<StoreBinding>(form_.context().mainQueue(), [this] { render(); });
    form_.context().watchEnvironment(*binding_);
    binding_->renderNow();
}

SupportPageView::~SupportPageView() = default;

void SupportPageView::render() {
    const auto& context = form_.context();
    title_->setText(QString::fromStdString(title(MainWindowTaskRoute::support, context.language())));
    title_->setFont(context.font(QuillaneFontStyle::title3, QuillaneFontWeight::semibold));
}

} // namespace ulvo
