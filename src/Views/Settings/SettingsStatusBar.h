#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace ulvo {

class ViewContext;
class WrappingLabel;
class StoreBinding;
class DisplayStoreState;
class SettingsStatusBarModel;
class Subscription;

// The settings window's bottom bar with the latest result text: a pulse symbol in the muted
// colour and the text (callout, wrapped), on the surface colour with a divider along its top.
// Assistive technology reads it as one element named "마지막 작업 결과" whose value is the text.
// The text is stored as the store wrote it and shown in the interface language. Hidden, the bar
// keeps its place in its window's layout, so its coming and going moves nothing. Main thread only;
// `context` outlives it.
class SettingsStatusBar final : public QWidget {
public:
    explicit SettingsStatusBar(const ViewContext& context, QWidget* parent = nullptr);
    ~SettingsStatusBar() override;

    void setMessage(std::string message);
    WrappingLabel& messageLabel() const { return *message_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class PulseSymbol;
    void render();

    const ViewContext& context_;
    std::string messageText_;
    PulseSymbol* symbol_;
    WrappingLabel* message_;
    // The height of an empty line in `emptyLineFont_`, the least a message takes.
    QFont emptyLineFont_;
    int emptyLineHeight_ = -1;
    std::unique_ptr<StoreBinding> binding_;
};

// Tells a window's status-bar model of every assignment of the store's status line and of every
// refusal the store reports, so that a refusal in the words the bar last had is shown again.
// `afterRefusal` (optional) runs after the model heard of a refusal. Destroying the feed ends both;
// it goes before the model.
class StoreStatusLineFeed {
public:
    StoreStatusLineFeed(const DisplayStoreState& state, SettingsStatusBarModel& model,
                        std::function<void()> afterRefusal = {});
    ~StoreStatusLineFeed();
    StoreStatusLineFeed(const StoreStatusLineFeed&) = delete;
    StoreStatusLineFeed& operator=(const StoreStatusLineFeed&) = delete;

private:
    std::unique_ptr<Subscription> messages_;
    std::unique_ptr<Subscription> refusals_;
};

} // namespace ulvo
