#pragma once

#include <QWidget>
#include <QtContainerFwd>
#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QVariantAnimation;

namespace ulvo {

class ViewContext;
class StoreBinding;
enum class FontStyle;

// A collapsible section whose whole title row toggles it: a chevron (pointing right when
// collapsed, down when expanded) and the title, then the content while expanded. A change turns
// the chevron and unrolls or rolls up the content together, ease-in-out over 0.12 s; a hidden
// group changes at once. The expanded state belongs to the owner: the group reports a click through
// `onExpandedChanged` and shows what `setExpanded` last said (it sets its own state first, so an
// owner that only listens still sees the group open). The title button's accessibility value
// reads "펼쳐짐" / "접힘" in the interface language. Opened by a click or a key, the group comes
// into view in its scroll area as it unrolls. Main thread only; `context` outlives it.
class DisclosureGroup final : public QWidget {
public:
    DisclosureGroup(const ViewContext& context, const QString& title, QWidget* content, bool expanded = false,
                    QWidget* parent = nullptr);
    ~DisclosureGroup() override;

    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    void setTitle(const QString& title);
    // The text style of the title, at semibold weight; the headline style unless the owner
    // chooses another (a group inside a card is captioned below the card's own title).
    void setTitleStyle(FontStyle style);
    // A line of the label under the title (caption style, secondary colour, wrapping): part of the
    // title row, so a click on it toggles the group too. None by default.
    void setCaption(const QString& caption);
    // Places `below` under the title row, shown whether the group is open or not (a description
    // that belongs to the heading); the content follows it. The group takes ownership.
    void setBelowTitle(QWidget* below);
    // Places `accessory` (a status pill, say) at the right end of the title row, 6 points after
    // the title and centred on it. The title gives way to it: where the row is too narrow for
    // both, the title wraps onto a second line, and only what does not fit on two lines is cut
    // short with an ellipsis; it is never drawn under the accessory. The group
    // takes ownership.
    void setTitleAccessory(QWidget* accessory);
    void setOnExpandedChanged(std::function<void(bool)> handler) { onExpandedChanged_ = std::move(handler); }

    // How long a change takes (0 changes at once); 120 ms by default.
    void setAnimationDuration(int milliseconds);
    // The running change, if any, its value the progress from collapsed (0) to expanded (1);
    // tests drive it with setCurrentTime.
    QVariantAnimation& animation() const { return *animation_; }

    QAbstractButton* titleButton() const;
    // The title's lines as the row draws them at its width now ("…" where it is cut short).
    QStringList titleLinesAsDrawn() const;
    QWidget* content() const { return content_; }
    // The chevron's rotation now, in degrees clockwise (0 collapsed, 90 expanded once settled).
    double chevronAngle() const { return chevronAngle_; }

private:
    class TitleRow;
    void render();
    void toggle();
    void showProgress(double progress);
    void settle();

    const ViewContext& context_;
    QWidget* content_;
    bool expanded_;
    double chevronAngle_;
    TitleRow* titleRow_ = nullptr;
    FontStyle titleStyle_;
    QVariantAnimation* animation_ = nullptr;
    double progress_;
    std::function<void(bool)> onExpandedChanged_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
