/*
 * Styles a window from the view context: palette, font and locale. The constructor hands a
 * StoreBinding to the context's watchEnvironment and then renders at once, with apply() as the
 * binding's callback. The two free functions only set palettes and work without the class.
 */
#include "Views/Components/QuillaneWindowEnvironment.h"

#include <QLocale>
#include <QPalette>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillaneViewContext.h"

namespace ulvo {

void applyQuillaneScreenBackground(QWidget& widget, const QuillaneViewContext& context) {
    QPalette palette = context.windowPalette();
    const QColor background = context.color(QuillaneThemeToken::background);
    const QColor accent = context.color(QuillaneThemeToken::accent);
    // setColor with a group changes that group alone, so all three are set to keep the colours
    // when the window is inactive or disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Highlight, accent);
    }
    widget.setPalette(palette);
    widget.setBackgroundRole(QPalette::Window);
    widget.setAutoFillBackground(true);
}

void applyQuillaneOwnerLook(QWidget& dialog, const QWidget& owner) {
    const QWidget* window = owner.window();
    // A one-time copy: a later palette change on the owner's window reaches the dialog only
    // through another call.
    dialog.setPalette(window ? window->palette() : owner.palette());
}

QuillaneWindowEnvironment::QuillaneWindowEnvironment(const QuillaneViewContext& context, QWidget& window)
    : context_(context), window_(&window) {
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { apply(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

QuillaneWindowEnvironment::~QuillaneWindowEnvironment() = default;

void QuillaneWindowEnvironment::apply() {
    if (!window_) return;
    applyQuillaneScreenBackground(*window_, context_);
    window_->setFont(context_.defaultFont());
    // Any language other than english gets the Korean locale.
    window_->setLocale(context_.language() == QuillaneLanguage::english ? QLocale(QLocale::English)
                                                                        : QLocale(QLocale::Korean));
    window_->update();
}

} // namespace ulvo
