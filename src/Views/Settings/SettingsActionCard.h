#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "Models/Components/ChromeStyle.h"

namespace ulvo {

class ChipButton;
class ViewContext;
class WrappingLabel;
class StoreBinding;

// One action with its explanation: a chip button of the given prominence over the explanation
// (caption, secondary colour, wrapped). The button runs `action` at once: a destructive prominence
// only colours it, and a confirmation, where one is needed, belongs to the action. The explanation
// is the button's accessibility description too. Texts are Korean source texts. Main thread only;
// `context` outlives it.
class SettingsActionCard final : public QWidget {
public:
    SettingsActionCard(const ViewContext& context, std::string titleKorean, std::string detailKorean,
                       ChipProminence prominence, std::function<void()> action, QWidget* parent = nullptr);
    ~SettingsActionCard() override;

    ChipButton& button() const { return *button_; }
    WrappingLabel& detailLabel() const { return *detail_; }

private:
    void render();

    const ViewContext& context_;
    std::string titleKorean_;
    std::string detailKorean_;
    std::function<void()> action_;
    ChipButton* button_;
    WrappingLabel* detail_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
