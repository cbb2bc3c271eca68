#pragma once

#include <QWidget>
#include <memory>
#include <string>

namespace ulvo {

class ViewContext;
class WrappingLabel;
class StoreBinding;

// The text block of one setting: a title (caption, semibold) over its explanation (caption,
// secondary colour), both wrapping onto as many lines as they need. Texts are Korean source texts,
// drawn in the interface language. Main thread only; `context` outlives it.
class SettingCopy final : public QWidget {
public:
    SettingCopy(const ViewContext& context, std::string titleKorean, std::string detailKorean,
                QWidget* parent = nullptr);
    ~SettingCopy() override;

    void setTexts(std::string titleKorean, std::string detailKorean);
    WrappingLabel& titleLabel() const { return *title_; }
    WrappingLabel& detailLabel() const { return *detail_; }

private:
    void render();

    const ViewContext& context_;
    std::string titleKorean_;
    std::string detailKorean_;
    WrappingLabel* title_;
    WrappingLabel* detail_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
