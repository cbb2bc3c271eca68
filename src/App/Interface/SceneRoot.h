#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QLabel;

namespace ulvo {

class MainQueue;
class StoreBinding;
struct DisplayStoreState;

// The root of one window (panel, main or settings): it carries the store's text size, appearance
// and language to everything below it and shows the window's title and the store's status line.
// The window's own pages are placed into `contentArea()`. It re-renders on the next event-loop
// turn after any of those properties changes. Main thread only; `state` and `mainQueue` must
// outlive it.
class SceneRoot final : public QWidget {
    Q_OBJECT
public:
    // `titleKorean` is shown in the interface language. `onRender` runs at the end of every render
    // (the settings window resizes itself there).
    SceneRoot(const DisplayStoreState& state, MainQueue& mainQueue, std::string titleKorean,
              std::function<void(SceneRoot&)> onRender = {}, QWidget* parent = nullptr);
    ~SceneRoot() override;

    const DisplayStoreState& state() const { return state_; }
    QWidget* contentArea() const { return contentArea_; }
    QString titleText() const;
    QString statusText() const;
    int renderCount() const;

private:
    void render();

    const DisplayStoreState& state_;
    std::string titleKorean_;
    std::function<void(SceneRoot&)> onRender_;
    QLabel* title_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* contentArea_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
