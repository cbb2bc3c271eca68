/*
 * Lists the generated colour profile files with their owner, details and use, and offers to delete
 * one file or the unused ones. A StoreBinding calls render(), which discards the old rows and
 * builds the whole section again from the store's file list, asking the store about the use and
 * owner of each file. The two helpers at the top translate the store's answers into the model
 * types that choose the wording and decide whether a delete button is enabled. Clicks delete
 * nothing themselves: they pass an action to the confirmation coordinator.
 */
#include "Views/MainWindow/Display/GeneratedColorProfileFilesSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/Display/GeneratedColorProfileFilesModel.h"
#include "Services/DisplayStore/DisplayStoreAdvancedColorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// The store's "removable" becomes "not in use". The undetermined case leaves the switch for the
// final return, so a value that matches no case is also reported as undetermined and not as free
// to delete. With no default label, compilers can warn when a new disposition is left out.
GeneratedColorProfileFileUse generatedFileUse(
    DisplayStoreAdvancedColorOperations::GeneratedColorProfileFileDisposition disposition) {
    switch (disposition) {
    case DisplayStoreAdvancedColorOperations::GeneratedColorProfileFileDisposition::inUse:
        return GeneratedColorProfileFileUse::inUse;
    case DisplayStoreAdvancedColorOperations::GeneratedColorProfileFileDisposition::removable:
        return GeneratedColorProfileFileUse::notInUse;
    case DisplayStoreAdvancedColorOperations::GeneratedColorProfileFileDisposition::undetermined: break;
    }
    return GeneratedColorProfileFileUse::undetermined;
}

// The display label is passed on only for a connected owner. The other two kinds carry an empty
// label, so their wording has to come from the kind alone.
GeneratedColorProfileFileOwnerSummary generatedFileOwner(
    const DisplayStoreAdvancedColorOperations::GeneratedColorProfileFileOwner& owner) {
    using StoreKind = DisplayStoreAdvancedColorOperations::GeneratedColorProfileFileOwner::Kind;
    using Kind = GeneratedColorProfileFileOwnerSummary::Kind;
    switch (owner.kind) {
    case StoreKind::connected: return {Kind::connected, owner.displayLabel};
    case StoreKind::unidentifiable: return {Kind::ambiguous, {}};
    case StoreKind::notConnected: break;
    }
    return {Kind::notConnected, {}};
}

} // namespace

GeneratedColorProfileFilesSection::GeneratedColorProfileFilesSection(DisplayColorSectionEnvironment environment,
                                                                     QWidget* parent)
    : QWidget(parent), environment_(environment) {
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(8);
    ViewContext& context = environment_.context;
    // content_ must be set before this point, because renderNow() below runs render(), which
    // clears and fills it.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    const auto& state = context.state();
    binding_->watch(state.generatedColorProfileFiles);
    // A file's use and owner are asked of the store during render() and can change while the file
    // list stays the same, so profile states, displays and aliases are watched as well.
    binding_->watch(state.colorProfileStates);
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.displayAliasesByKey);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

GeneratedColorProfileFilesSection::~GeneratedColorProfileFilesSection() = default;

void GeneratedColorProfileFilesSection::render() {
    clearDisplayColorLayout(content_);
    // These are plain pointers to buttons of the previous drawing. They are reset together with
    // the layout, so the members refer only to buttons of the current one.
    deleteButtons_.clear();
    deleteUnused_ = nullptr;
    ViewContext& context = environment_.context;
    DisplayStoreAdvancedColorOperations& store = context.facets().advancedColor;

    content_->addWidget(makeDisplayColorDivider(this, context));
    content_->addWidget(
        makeDisplayColorText(this, context, context.text("생성한 프로파일 파일"), FontStyle::callout, false));
    content_->addWidget(makeDisplayColorText(this, context,
                                             context.text("Ulvo가 만든 색상 프로파일 파일 목록입니다. 파일을 지워도 "
                                                          "저장된 색감 값과 현재 프로파일 선택은 바꾸지 않습니다."),
                                             FontStyle::caption, true));

    // A local copy, so the loop below does not iterate over the store's own container.
    const auto files = context.state().generatedColorProfileFiles.value();
    // With no files, the heading and explanation remain, deleteButtons_ is empty and deleteUnused_
    // stays null, so code that uses that pointer has to check it.
    if (files.empty()) {
        content_->addWidget(
            makeDisplayColorText(this, context, context.text("생성한 프로파일 파일 없음"), FontStyle::caption, true));
        return;
    }
    auto* summary = makeDisplayColorText(
        this, context, QString::fromStdString(generatedColorProfileFilesSummary(files)), FontStyle::callout, true);
    summary->setAlignment(Qt::AlignRight);
    content_->addWidget(makeDisplayColorLabelledRow(this, context, context.text("보관 중인 파일"), summary));

    for (const auto& file : files) {
        const auto use = generatedFileUse(store.generatedColorProfileFileDisposition(file));
        const auto owner = generatedFileOwner(store.generatedColorProfileFileOwner(file));
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makeDisplayColorText(
            row, context, QString::fromStdString(generatedColorProfileFileOwnerText(owner, context.language())),
            FontStyle::caption, false));
        texts->addWidget(
            makeDisplayColorText(row, context, QString::fromStdString(file.detailLabel()), FontStyle::caption2, true));
        layout->addLayout(texts, 1);
        // Not every use need have a word; without one the row simply goes from its texts to the
        // delete button.
        if (const auto word = generatedColorProfileFileStateWord(use)) {
            auto* state = makeDisplayColorText(row, context, context.text(*word), FontStyle::caption2, true);
            state->setWordWrap(false);
            layout->addWidget(state, 0, Qt::AlignTop);
        }
        auto* remove = new ChipButton(context, context.text("파일 삭제…"), ChipProminence::neutral, row);
        remove->setEnabled(generatedColorProfileFileDeleteEnabled(use));
        // The file is captured by value because the loop's reference is gone by the time of a
        // click. The action copies it again and holds the store operations instead of this, so it
        // does not rely on the row or the section still being there when the user confirms.
        QObject::connect(remove, &QAbstractButton::clicked, this, [this, file] {
            DisplayStoreAdvancedColorOperations& target = environment_.context.facets().advancedColor;
            environment_.confirmations.request(DestructiveActionKind::deleteGeneratedColorProfile, std::nullopt,
                                               DestructiveConfirmationStyle::destructive,
                                               [&target, file] { target.deleteGeneratedColorProfileFile(file); });
        });
        layout->addWidget(remove, 0, Qt::AlignTop);
        // One button is added per file, so deleteButtons_ has the same order as the store's list.
        deleteButtons_.push_back(remove);
        content_->addWidget(row);
    }

    // Sits below the rows and is made whenever there is at least one file, whatever the files'
    // use.
    deleteUnused_ = new ChipButton(context, context.text("사용하지 않는 파일 삭제…"), ChipProminence::neutral, this);
    QObject::connect(deleteUnused_, &QAbstractButton::clicked, this, [this] {
        DisplayStoreAdvancedColorOperations& target = environment_.context.facets().advancedColor;
        environment_.confirmations.request(DestructiveActionKind::deleteUnusedGeneratedColorProfiles, std::nullopt,
                                           DestructiveConfirmationStyle::destructive,
                                           [&target] { target.deleteUnusedGeneratedColorProfileFiles(); });
    });
    content_->addWidget(deleteUnused_, 0, Qt::AlignLeft);
}

} // namespace ulvo
