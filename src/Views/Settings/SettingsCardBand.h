#pragma once

#include <QWidget>
#include <memory>
#include <string>

class QVBoxLayout;

namespace ulvo {

class ViewContext;
class WrappingLabel;
class StoreBinding;

// A titled band of the settings window: the band's title (subheadline, semibold, slightly tracked,
// a heading for assistive technology) over its content, 10 points apart. Content goes into
// `contentLayout()`. The title is a Korean source text. Main thread only; `context` outlives it.
class SettingsCardBand final : public QWidget {
public:
    SettingsCardBand(const ViewContext& context, std::string titleKorean, QWidget* parent = nullptr);
    ~SettingsCardBand() override;

    QVBoxLayout* contentLayout() const { return content_; }
    WrappingLabel& titleLabel() const { return *title_; }

private:
    void render();

    const ViewContext& context_;
    std::string titleKorean_;
    WrappingLabel* title_;
    QVBoxLayout* content_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
