#pragma once

#include <QWidget>
#include <memory>

class QLabel;

namespace ulvo {

class AdjustBasicAdjustmentCard;
class AdjustDisplayColor;
class AdjustFineTuningCards;
class AdjustSecondaryControls;
class AdjustStatusLineView;
class DisplayDetailForm;
class DisclosureGroup;
class StoreBinding;

// The Adjust page of the form's display: the essentials (the quiet "밝기" header, brightness gauge,
// schedule row and colour temperature, then the status line) in one column, at most 720 points wide
// and kept at the leading edge once the page is 690 points wide; below it the "색상 미세 조정"
// disclosure with the software-colour switch, hold-to-compare, contrast and the four fine-tuning
// cards. The disclosure's state belongs to the window and survives pages and displays. Every value
// comes from the store when the page is drawn, once per turn after any change it shows. Main thread
// only; the form outlives the page.
class AdjustPageView final : public QWidget {
public:
    AdjustPageView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~AdjustPageView() override;

    QLabel& essentialsHeader() const { return *essentialsHeader_; }
    QWidget& essentialsColumn() const { return *essentials_; }
    AdjustBasicAdjustmentCard& basicCard() const { return *basic_; }
    AdjustStatusLineView& statusLine() const { return *statusLine_; }
    DisclosureGroup& fineTuningDisclosure() const { return *disclosure_; }
    AdjustSecondaryControls& secondaryControls() const { return *secondary_; }
    AdjustFineTuningCards& fineTuningCards() const { return *cards_; }
    bool isWide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void applyWidth(double width);

    DisplayDetailForm& form_;
    std::unique_ptr<AdjustDisplayColor> color_;
    QWidget* essentials_;
    QLabel* essentialsHeader_;
    AdjustBasicAdjustmentCard* basic_;
    AdjustStatusLineView* statusLine_;
    DisclosureGroup* disclosure_;
    AdjustSecondaryControls* secondary_;
    AdjustFineTuningCards* cards_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
