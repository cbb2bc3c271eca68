#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "Models/Components/QuillaneGlyph.h"
#include "Models/Settings/SettingsInk.h"

class QVBoxLayout;

namespace ulvo {

class QuillaneGlyphIcon;
class QuillanePanelFrame;
class QuillaneViewContext;
class QuillaneWrappingLabel;
class StoreBinding;

// One card of the settings window: the card's drawn icon in its ink beside its title (body,
// semibold, a heading for assistive technology), and the card's content below, 10 points apart, on
// the ordinary soft panel (padding 14, corner radius 16). Content goes into `contentLayout()`.
// The title is a Korean source text. Main thread only; `context` outlives it.
class SettingsSectionCard final : public QWidget {
public:
    SettingsSectionCard(const QuillaneViewContext& context, std::string titleKorean, QuillaneGlyph glyph,
                        SettingsInk ink, QWidget* parent = nullptr);
    ~SettingsSectionCard() override;

    QVBoxLayout* contentLayout() const { return content_; }
    QuillaneWrappingLabel& titleLabel() const { return *title_; }
    QuillaneGlyphIcon& icon() const { return *icon_; }
    // Adds a thin separator line to the content.
    void addDivider();
    // Redraws the icon in another ink (a card whose state shows in its icon).
    void setInk(SettingsInk ink);

private:
    void render();

    const QuillaneViewContext& context_;
    std::string titleKorean_;
    SettingsInk ink_;
    QuillanePanelFrame* frame_;
    QuillaneGlyphIcon* icon_;
    QuillaneWrappingLabel* title_;
    QVBoxLayout* content_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
