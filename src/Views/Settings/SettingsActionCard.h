#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "Models/Components/QuillaneChromeStyle.h"

namespace ulvo {

class QuillaneChipButton;
class QuillaneViewContext;
class QuillaneWrappingLabel;
class StoreBinding;

// One action with its explanation: a chip button of the given prominence over the explanation
// (caption, secondary colour, wrapped). The button runs `action` at once: a destructive prominence
// only colours it, and a confirmation, where one is needed, belongs to the action. The explanation
// is the button's accessibility description too. Texts are Korean source texts. Main thread only;
// `context` outlives it.
class SettingsActionCard final : public QWidget {
public:
    SettingsActionCard(const QuillaneViewContext& context, std::string titleKorean, std::string detailKorean,
                       QuillaneChipProminence prominence, std::function<void()> action, QWidget* parent = nullptr);
    ~SettingsActionCard() override;

    QuillaneChipButton& button() const { return *button_; }
    QuillaneWrappingLabel& detailLabel() const { return *detail_; }

private:
    void render();

    const QuillaneViewContext& context_;
    std::string titleKorean_;
    std::string detailKorean_;
    std::function<void()> action_;
    QuillaneChipButton* button_;
    QuillaneWrappingLabel* detail_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
