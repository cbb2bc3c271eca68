#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "Foundation/MainQueue.h"
#include "Foundation/Published.h"

namespace ulvo {

// Ties a view to the published properties it shows. A change of any watched property only marks
// the view dirty and schedules one `render()` on the main queue's next turn, so an operation that
// assigns several properties in a row is drawn once, with all of them, never half-updated. The
// values delivered at subscription do not schedule a render: the view draws itself once when it
// is built (call `renderNow()`). Every render keeps the keyboard focus where it was and the page
// where it stood (`FocusKeeper`). Main thread only.
//
// Destroying the binding ends its subscriptions and drops a render still scheduled, so a view may
// own its binding and go away at any time.
class StoreBinding {
public:
    // `mainQueue` must outlive the binding.
    StoreBinding(MainQueue& mainQueue, std::function<void()> render);
    ~StoreBinding();
    StoreBinding(const StoreBinding&) = delete;
    StoreBinding& operator=(const StoreBinding&) = delete;

    // Watches `property` from now on. The property must outlive the binding or be cancelled by it
    // (a Subscription outliving its publisher is harmless).
    template <typename T>
    void watch(const Published<T>& property) {
        bool initial = true;
        subscriptions_.push_back(property.subscribe([this, initial](const T&) mutable {
            if (initial) {
                initial = false;
                return;
            }
            markDirty();
        }));
    }

    // Watches only what `project` takes of `property`: a change that leaves the projection as it
    // was schedules nothing, so a view that does not show a value is not redrawn when only that
    // value changed (a brightness step on a page of modes and profiles). The projection's value
    // must be comparable with ==.
    template <typename T, typename Projection>
    void watch(const Published<T>& property, Projection project) {
        using Value = std::decay_t<std::invoke_result_t<Projection&, const T&>>;
        auto last = std::make_shared<std::optional<Value>>();
        subscriptions_.push_back(property.subscribe([this, last, project](const T& value) mutable {
            auto projected = project(value);
            const bool initial = !last->has_value();
            if (!initial && **last == projected) return;
            *last = std::move(projected);
            if (!initial) markDirty();
        }));
    }

    // Marks the view dirty; one render follows on the next turn however often it is called.
    void markDirty();
    // Renders at once and clears a pending render.
    void renderNow();

    bool isDirty() const;
    // How many times the view has been rendered through this binding.
    int renderCount() const;

private:
    struct Shared;

    MainQueue& mainQueue_;
    std::shared_ptr<Shared> shared_;
    std::vector<Subscription> subscriptions_;
};

} // namespace ulvo
