#pragma once

#include <QWidget>
#include <memory>
#include <string>

namespace ulvo {

class QuillaneViewContext;
class QuillaneWrappingLabel;
class StoreBinding;

// The text block of one setting: a title (caption, semibold) over its explanation (caption,
// secondary colour), both wrapping onto as many lines as they need. Texts are Korean source texts,
// drawn in the interface language. Main thread only; `context` outlives it.
class SettingCopy final : public QWidget {
public:
    SettingCopy(const QuillaneViewContext& context, std::string titleKorean, std::string detailKorean,
                QWidget* parent = nullptr);
    ~SettingCopy() override;

    void setTexts(std::string titleKorean, std::string detailKorean);
    QuillaneWrappingLabel& titleLabel() const { return *title_; }
    QuillaneWrappingLabel& detailLabel() const { return *detail_; }

private:
    void render();

    const QuillaneViewContext& context_;
    std::string titleKorean_;
    std::string detailKorean_;
    QuillaneWrappingLabel* title_;
    QuillaneWrappingLabel* detail_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
