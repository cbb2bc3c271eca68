#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "Models/Preferences/Appearance.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace ulvo {

class ViewContext;
class StoreBinding;

// The light / dark (/ system) choice, bound to the store: a "display mode" label with the symbol
// of the current appearance beside (or, where the width is too small, above) a capsule row of one
// button per appearance. A button shows as chosen by the store's setting; a switcher without the
// system button shows the desktop's current scheme as chosen while the setting is system.
// Clicking calls the store's `setAppearance`. `compact` makes the buttons smaller and hides their
// texts except at the largest text size. Main thread only; `context` outlives the switcher.
class AppearanceSwitcher final : public QWidget {
public:
    AppearanceSwitcher(const ViewContext& context, bool includeSystem, bool compact, QWidget* parent = nullptr);
    ~AppearanceSwitcher() override;

    // The button of `appearance`, or none when the switcher does not offer it.
    QAbstractButton* button(Appearance appearance) const;
    QLabel* label() const;
    // Whether the label sits beside the buttons (true) or above them.
    bool isHorizontal() const;

    // The side-by-side arrangement's size; it is taken whenever the width allows it.
    QSize sizeHint() const override;
    // Narrow enough for the stacked arrangement, as high as the arrangement in use.
    QSize minimumSizeHint() const override;
    // The height of the arrangement `width` gets.
    int arrangedHeight(int width) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int currentHeight() const;
    class AppearanceButton;
    class ButtonRow;
    class SymbolLabel;
    void render();
    void chooseArrangement(int width);

    const ViewContext& context_;
    bool includeSystem_;
    bool compact_;
    QBoxLayout* layout_ = nullptr;
    SymbolLabel* label_ = nullptr;
    ButtonRow* row_ = nullptr;
    std::vector<AppearanceButton*> buttons_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
