#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "Models/Preferences/QuillaneAppearance.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace ulvo {

class QuillaneViewContext;
class StoreBinding;

// The light / dark (/ system) choice, bound to the store: a "display mode" label with the symbol
// of the current appearance beside (or, where the width is too small, above) a capsule row of one
// button per appearance. A button shows as chosen by the store's setting; a switcher without the
// system button shows the desktop's current scheme as chosen while the setting is system.
// Clicking calls the store's `setAppearance`. `compact` makes the buttons smaller and hides their
// texts except at the largest text size. Main thread only; `context` outlives the switcher.
class QuillaneAppearanceSwitcher final : public QWidget {
public:
    QuillaneAppearanceSwitcher(const QuillaneViewContext& context, bool includeSystem, bool compact,
                               QWidget* parent = nullptr);
    ~QuillaneAppearanceSwitcher() override;

    // The button of `appearance`, or none when the switcher does not offer it.
    QAbstractButton* button(QuillaneAppearance appearance) const;
    QLabel* label() const;
    // Whether the label sits beside the buttons (true) or above them.
    bool isHorizontal() const;

    // Small enough for the stacked arrangement; the side-by-side one is taken whenever it fits.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class AppearanceButton;
    class ButtonRow;
    class SymbolLabel;
    void render();
    void chooseArrangement(int width);

    const QuillaneViewContext& context_;
    bool includeSystem_;
    bool compact_;
    QBoxLayout* layout_ = nullptr;
    SymbolLabel* label_ = nullptr;
    ButtonRow* row_ = nullptr;
    std::vector<AppearanceButton*> buttons_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
