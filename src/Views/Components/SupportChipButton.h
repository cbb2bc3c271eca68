#pragma once

#include <QAbstractButton>
#include <memory>
#include <string>

#include "Models/Components/ChromeStyle.h"
#include "Models/Theme/Typography.h"
#include "Views/Bridge/InterfaceText.h"

namespace ulvo {

class ViewContext;
class StoreBinding;

// A chip button of the component library's style (capsule, coloured by prominence, pressed and
// enabled state) whose label may lead with a support symbol and may wrap onto several lines: the
// shape then becomes a rounded rectangle that grows downwards instead of cutting the title. Main
// thread only; `context` outlives the button.
class SupportChipButton final : public QAbstractButton {
public:
    // Draws its text as it stands: an "&" in it binds no Alt key.
    void setText(const QString& text) { setDrawnButtonText(*this, text); }
    struct Options {
        // Empty: no symbol.
        std::string symbolName;
        double symbolSize = 14;
        // The symbol on the library's badge tile instead of plain.
        bool symbolOnTile = false;
        // Wrap the title rather than keep it on one line.
        bool wraps = false;
        // The window's default font when none is given.
        std::optional<FontStyle> fontStyle = FontStyle::callout;
        std::optional<FontWeight> fontWeight = FontWeight::semibold;
    };

    SupportChipButton(const ViewContext& context, const QString& text, ChipProminence prominence, Options options,
                      QWidget* parent = nullptr);
    ~SupportChipButton() override;

    void setProminence(ChipProminence prominence);
    ChipProminence prominence() const { return prominence_; }
    const Options& options() const { return options_; }
    ChipStyle currentStyle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return options_.wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    double leadingWidth() const;
    QRectF textRectFor(const QRectF& bounds) const;

    const ViewContext& context_;
    ChipProminence prominence_;
    Options options_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
