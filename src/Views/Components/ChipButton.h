#pragma once

#include <QAbstractButton>
#include <memory>
#include <optional>
#include <string>

#include "Models/Components/ChromeStyle.h"
#include "Models/Theme/Typography.h"
#include "Views/Bridge/InterfaceText.h"

namespace ulvo {

class ViewContext;
class StoreBinding;

// A capsule button that hugs its label: neutral, accent, warning or destructive. Padded 11 × 5
// around the text, at least as high as the text size's button height (30 to 46 points); the fill
// deepens while pressed (except neutral), and a disabled chip shows secondary text at 0.55. The
// label is the callout style at semibold unless a font is set with `setLabelFont`. Main thread
// only; `context` outlives the button.
class ChipButton final : public QAbstractButton {
public:
    ChipButton(const ViewContext& context, const QString& text, ChipProminence prominence, QWidget* parent = nullptr);
    ~ChipButton() override;

    // Draws its text as it stands: an "&" in it binds no Alt key.
    void setText(const QString& text) { setDrawnButtonText(*this, text); }
    void setProminence(ChipProminence prominence);
    // The label's text style in place of the callout style at semibold; kept across text sizes.
    void setLabelFont(FontStyle style, std::optional<FontWeight> weight = std::nullopt);
    // A symbol drawn before the label, as tall as the label's line, in the label's colour (none
    // by default).
    void setSymbol(std::string name);
    const std::string& symbol() const { return symbol_; }
    ChipProminence prominence() const { return prominence_; }
    // The style the chip draws with now (its state included).
    ChipStyle currentStyle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    ChipProminence prominence_;
    FontStyle labelStyle_ = FontStyle::callout;
    std::optional<FontWeight> labelWeight_ = FontWeight::semibold;
    std::string symbol_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
