#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/Support/MainWindowTarget.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace ulvo {

class DisplayDetailForm;
class StatusPill;
class StoreBinding;

// The header that starts a section of the Modes, Display or Support page: its title, its
// explanation and, by kind, a scope pill and an add button (modes) or an action chip (support).
// It is the section's anchor: its object name is "main-window-subsection-" and the target's name
// ("main-window-support-" and the title for a support header without a target), it is what
// navigation scrolls to and what the scroll-driven selection measures; the form draws the outline
// around it while a request highlights its target. Built by the form's header functions.
//
// Titles, descriptions and action titles are Korean source texts shown in the interface language;
// the scope and description of a modes header are shown as given. Main thread only; the form
// outlives the header.
class DisplaySectionHeader final : public QWidget {
public:
    enum class Kind { modes, modesSupplementary, support, display };

    struct Options {
        Kind kind = Kind::support;
        std::optional<MainWindowTarget> target;
        std::string title;
        std::optional<std::string> description;
        // Modes: a pill after the title.
        std::optional<std::string> scope;
        // Modes: a "+" button (both needed); support: the action chip (title and action needed).
        std::optional<std::string> actionTitle;
        std::optional<std::string> actionImage;
        bool actionIsProminent = false;
        std::function<void()> action;
    };

    DisplaySectionHeader(DisplayDetailForm& form, Options options, QWidget* parent = nullptr);
    ~DisplaySectionHeader() override;

    Kind kind() const { return options_.kind; }
    std::optional<MainWindowTarget> target() const { return options_.target; }
    // The identity navigation finds the header by.
    static QString anchorName(const Options& options);

    QLabel& titleLabel() const { return *title_; }
    QLabel* descriptionLabel() const { return description_; }
    StatusPill* scopePill() const { return scope_; }
    QAbstractButton* actionButton() const { return action_; }

protected:
    bool event(QEvent* event) override;

private:
    void render();
    // Keeps the scope pill beside the title while both fit the header's width, below it otherwise,
    // so a long scope is never squeezed and cut.
    void placeScopePill();

    DisplayDetailForm& form_;
    Options options_;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    StatusPill* scope_ = nullptr;
    QHBoxLayout* titleRow_ = nullptr;
    QHBoxLayout* scopeBelowRow_ = nullptr;
    QAbstractButton* action_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
