#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;

namespace ulvo {

class StatusPill;
class ViewContext;
class StoreBinding;

// The ready-made automation examples: a header (a clock with a tick in the accent tint, "예약 자동화"
// and a "색감만" pill), what they are
// for, and one row per recipe of the catalogue with its title and its first example as selectable
// monospaced text (a recipe not offered yet shows its summary and an "예정" pill instead). Main
// thread only; `context` outlives it.
class SettingsAutomationRecipePanel final : public QWidget {
public:
    explicit SettingsAutomationRecipePanel(const ViewContext& context, QWidget* parent = nullptr);
    ~SettingsAutomationRecipePanel() override;

    // The header's symbol, drawn before its title.
    QWidget& headerSymbol() const { return *symbol_; }
    // The example texts shown, in catalogue order (recipes without one are skipped).
    std::vector<QLabel*> exampleLabels() const { return examples_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct RecipeRow;
    void render();

    const ViewContext& context_;
    QWidget* symbol_;
    QLabel* title_;
    StatusPill* pill_;
    QLabel* explanation_;
    std::vector<std::unique_ptr<RecipeRow>> rows_;
    std::vector<QLabel*> examples_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
