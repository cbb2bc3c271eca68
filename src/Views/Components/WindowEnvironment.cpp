/*
 * Carries the view context's theme, default font and language onto a window's root widget. A
 * WindowEnvironment ties apply() to the context through a StoreBinding, runs it once while being
 * built and again as the binding asks. Each run starts from a fresh window palette, so nothing of
 * an earlier theme lingers.
 */
#include "Views/Components/WindowEnvironment.h"

#include <QLocale>
#include <QPalette>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

void applyScreenBackground(QWidget& widget, const ViewContext& context) {
    QPalette palette = context.windowPalette();
    const QColor background = context.color(ThemeToken::background);
    const QColor accent = context.color(ThemeToken::accent);
    // The three groups get the same two colours, so the window keeps its look when it loses focus
    // or is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Highlight, accent);
    }
    widget.setPalette(palette);
    widget.setBackgroundRole(QPalette::Window);
    widget.setAutoFillBackground(true);
}

void applyOwnerLook(QWidget& dialog, const QWidget& owner) {
    const QWidget* window = owner.window();
    dialog.setPalette(window ? window->palette() : owner.palette());
}

WindowEnvironment::WindowEnvironment(const ViewContext& context, QWidget& window)
    : context_(context), window_(&window) {
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { apply(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

WindowEnvironment::~WindowEnvironment() = default;

void WindowEnvironment::apply() {
    // The pointer turns null once the window is destroyed, so a late run does nothing.
    if (!window_) return;
    applyScreenBackground(*window_, context_);
    window_->setFont(context_.defaultFont());
    window_->setLocale(context_.language() == Language::english ? QLocale(QLocale::English) : QLocale(QLocale::Korean));
    window_->update();
}

} // namespace ulvo
