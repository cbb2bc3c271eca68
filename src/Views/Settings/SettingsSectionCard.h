#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "Models/Components/Glyph.h"
#include "Models/Settings/SettingsInk.h"

class QVBoxLayout;

namespace ulvo {

class GlyphIcon;
class PanelFrame;
class ViewContext;
class WrappingLabel;
class StoreBinding;

// One card of the settings window: the card's drawn icon in its ink beside its title (body,
// semibold, a heading for assistive technology), and the card's content below, 10 points apart, on
// the ordinary soft panel (padding 14, corner radius 16). Content goes into `contentLayout()`.
// The title is a Korean source text. Main thread only; `context` outlives it.
class SettingsSectionCard final : public QWidget {
public:
    SettingsSectionCard(const ViewContext& context, std::string titleKorean, Glyph glyph, SettingsInk ink,
                        QWidget* parent = nullptr);
    ~SettingsSectionCard() override;

    QVBoxLayout* contentLayout() const { return content_; }
    WrappingLabel& titleLabel() const { return *title_; }
    GlyphIcon& icon() const { return *icon_; }
    // Adds a thin separator line to the content.
    void addDivider();
    // Redraws the icon in another ink (a card whose state shows in its icon).
    void setInk(SettingsInk ink);

private:
    void render();

    const ViewContext& context_;
    std::string titleKorean_;
    SettingsInk ink_;
    PanelFrame* frame_;
    GlyphIcon* icon_;
    WrappingLabel* title_;
    QVBoxLayout* content_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
