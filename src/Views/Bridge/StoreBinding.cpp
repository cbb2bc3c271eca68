#include "Views/Bridge/StoreBinding.h"

#include <utility>

#include "Views/Bridge/FocusKeeper.h"

namespace ulvo {

struct StoreBinding::Shared {
    std::function<void()> render;
    bool dirty = false;
    int renderCount = 0;

    void renderIfDirty() {
        if (!dirty) {
            return;
        }
        dirty = false;
        ++renderCount;
        // A re-render never takes the keyboard focus from its control nor scrolls the page.
        const FocusKeeper keepFocus;
        render();
    }
};

StoreBinding::StoreBinding(MainQueue& mainQueue, std::function<void()> render)
    : mainQueue_(mainQueue), shared_(std::make_shared<Shared>()) {
    shared_->render = std::move(render);
}

StoreBinding::~StoreBinding() {
    // Subscriptions first: no delivery may reach a half-destroyed binding.
    subscriptions_.clear();
}

void StoreBinding::markDirty() {
    if (shared_->dirty) {
        return;
    }
    shared_->dirty = true;
    // The posted task holds the state weakly: a binding destroyed meanwhile renders nothing.
    mainQueue_.post([weak = std::weak_ptr<Shared>(shared_)] {
        if (const auto shared = weak.lock()) {
            shared->renderIfDirty();
        }
    });
}

void StoreBinding::renderNow() {
    shared_->dirty = true;
    shared_->renderIfDirty();
}

bool StoreBinding::isDirty() const {
    return shared_->dirty;
}

int StoreBinding::renderCount() const {
    return shared_->renderCount;
}

} // namespace ulvo
