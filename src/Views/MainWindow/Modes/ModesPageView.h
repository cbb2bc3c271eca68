#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace ulvo {

class DisplayDetailForm;
class StoreBinding;

// The Modes page of the selected display, shown by the form while a Modes section is selected: a
// vertical stack of its sections under the page's title. Main thread only; the form outlives it.
class ModesPageView final : public QWidget {
public:
    ModesPageView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~ModesPageView() override;

    QLabel& titleLabel() const { return *title_; }

private:
    void render();

    DisplayDetailForm& form_;
    QVBoxLayout* stack_ = nullptr;
    QLabel* title_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
