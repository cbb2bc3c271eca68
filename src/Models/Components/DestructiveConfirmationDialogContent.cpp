#include "Models/Components/DestructiveConfirmationDialogContent.h"

#include "Models/Components/DestructiveConfirmationCoordinator.h"

#include <string_view>

namespace ulvo {

namespace {

// Stands for the item's name while the title is translated: the translation tables replace Korean
// words anywhere in a text, which would otherwise reach into a name ("선택 모드" read as
// "Select 모드").
constexpr std::string_view confirmationNameStandIn = "ulvo-confirmation-target";

std::string replacedOnce(std::string text, std::string_view what, std::string_view with) {
    if (const auto found = text.find(what); found != std::string::npos) text.replace(found, what.size(), with);
    return text;
}

std::string localizedTitle(const DestructiveConfirmationRequest& request, Language language) {
    const std::string& title = request.copy.title;
    const std::string quoted = "‘" + request.targetName + "’";
    if (language == Language::korean || request.targetName.empty() || title.find(quoted) == std::string::npos) {
        return localizedString(language, title);
    }
    const auto translated =
        localizedString(language, replacedOnce(title, quoted, "‘" + std::string(confirmationNameStandIn) + "’"));
    if (translated.find(confirmationNameStandIn) == std::string::npos) return localizedString(language, title);
    // The placeholder for a missing name is the system's own text and is translated; a name is not.
    const std::string name = request.targetName == confirmationTargetName(std::nullopt)
                                 ? localizedString(language, request.targetName)
                                 : request.targetName;
    return replacedOnce(translated, confirmationNameStandIn, name);
}

} // namespace

DestructiveConfirmationDialogContent DestructiveConfirmationDialogContent::make(
    const std::optional<DestructiveConfirmationRequest>& pending, Language language) {
    DestructiveConfirmationDialogContent content;
    content.cancelButtonTitle = localizedString(language, "취소");
    if (!pending) {
        content.title = localizedString(language, "작업을 확인할까요?");
        return content;
    }
    content.title = localizedTitle(*pending, language);
    content.message = localizedString(language, pending->copy.message);
    content.confirmButtonTitle = localizedString(language, pending->copy.confirmButtonTitle);
    content.confirmIsDestructive = pending->style == DestructiveConfirmationStyle::destructive;
    return content;
}

} // namespace ulvo
