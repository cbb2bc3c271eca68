#include "Views/MainWindow/Modes/ModesPageView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Models/Navigation/MainWindowNavigation.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/MainWindow/DisplayDetailForm.h"

namespace ulvo {

ModesPageView::ModesPageView(DisplayDetailForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("modesPage"));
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

ModesPageView::~ModesPageView() = default;

void ModesPageView::render() {
    const auto& context = form_.context();
    title_->setText(QString::fromStdString(title(MainWindowTaskRoute::modes, context.language())));
    title_->setFont(context.font(QuillaneFontStyle::title3, QuillaneFontWeight::semibold));
}

} // namespace ulvo
