#pragma once

#include <QWidget>
#include <string>

class QLabel;

namespace ulvo {

class ViewContext;
class SupportSymbolView;

// "Nothing to show here": a large symbol, a title and a description, centred, in the secondary
// colour for the symbol and the description. Main thread only; `context` outlives it.
class SupportUnavailableContentView final : public QWidget {
public:
    SupportUnavailableContentView(const ViewContext& context, const std::string& symbolName, const QString& title,
                                  const QString& description, QWidget* parent = nullptr);

    QLabel& titleLabel() const { return *title_; }
    QLabel& descriptionLabel() const { return *description_; }

private:
    QLabel* title_;
    QLabel* description_;
};

} // namespace ulvo
