#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ulvo {

class NumericEditCoordinator;
class PanelFrame;
class ViewContext;
class StoreBinding;

// The titled container of every block of the display pages: an optional title with an optional
// help button, a divider (flat cards), the caller's content, and, while numeric fields of the card
// are on screen, a footer whose Apply button commits every number typed into this card and no
// other. A flat card has no panel of its own and a headline title; a raised card sits on the soft
// panel (padding 14, corner radius 16) with a section-label title.
//
// The card owns its numeric edit coordinator for its whole life: fields built inside the content
// find it as their nearest form. A click on empty space of the card ends text editing. Titles and
// help are Korean source texts shown in the interface language. Main thread only; `context`
// outlives the card.
class DisplayReferenceCard final : public QWidget {
public:
    DisplayReferenceCard(const ViewContext& context, std::string title, std::optional<std::string> help, bool isFlat,
                         QWidget* parent = nullptr);
    ~DisplayReferenceCard() override;

    // Where the caller puts the card's body.
    QVBoxLayout* contentLayout() const { return content_; }
    NumericEditCoordinator& numericEditCoordinator() const { return *coordinator_; }
    bool isFlat() const { return isFlat_; }

    QLabel* titleLabel() const { return title_; }
    QAbstractButton* helpButton() const;
    QWidget* divider() const { return divider_; }
    QWidget& footer() const { return *footer_; }
    QLabel& footerInstruction() const { return *instruction_; }
    QPushButton& applyButton() const { return *apply_; }
    // The help popover while it is open (nothing otherwise).
    QWidget* helpPopover() const;
    // What a screen reader calls a card without a title of its own (a section header above names
    // it): its Apply button says which card it applies. A Korean source text.
    void setAccessibleTitle(std::string title);

private:
    class HelpButton;
    void render();
    void apply();

    const ViewContext& context_;
    std::string titleText_;
    std::string accessibleTitle_;
    std::optional<std::string> help_;
    bool isFlat_;
    std::unique_ptr<NumericEditCoordinator> coordinator_;
    PanelFrame* panel_ = nullptr;
    QLabel* title_ = nullptr;
    HelpButton* helpButton_ = nullptr;
    QWidget* divider_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QWidget* footer_ = nullptr;
    QLabel* instruction_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
