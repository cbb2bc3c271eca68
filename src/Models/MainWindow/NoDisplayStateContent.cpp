/*
 * Supplies the texts, symbols and element ids shown while no display is available: one explanation
 * block, and an ordered item list for the support page. Headers that a navigation can reach take
 * their id from scrollPositionIdentifier, and the scroll lookup uses the same function, so a
 * request finds its header. Everything is built afresh for the language passed in.
 */
#include "Models/MainWindow/NoDisplayStateContent.h"

namespace ulvo {
namespace {

// `title` and `description` are Korean source texts, localised here. `target` is none for a header
// that no navigation lands on.
NoDisplaySupportItem noDisplaySupportHeader(Language language, std::optional<MainWindowTarget> target,
                                            const char* title, const char* description) {
    NoDisplaySupportItem item;
    item.kind = NoDisplaySupportItem::Kind::header;
    item.title = localizedString(language, title);
    item.description = localizedString(language, description);
    // Uses the source `title` and not the localised `item.title`, so the id stays the same in
    // every language, for example "no-display-support-문제 해결". Rewording that title changes the id.
    item.elementID =
        target ? scrollPositionIdentifier(*target) : std::string("no-display-support-") + title;
    item.focusTarget = target;
    return item;
}

} // namespace

NoDisplayExplanationContent NoDisplayExplanationContent::make(MainWindowTaskRoute requestedRoute, Language language) {
    NoDisplayExplanationContent content;
    content.title = localizedString(language, "디스플레이 없음");
    content.symbolName = "display.trianglebadge.exclamationmark";
    content.description = localizedString(
        language, "활성 디스플레이를 찾지 못했습니다. 케이블과 데스크톱 디스플레이 설정을 확인한 뒤 다시 검색하세요.");
    content.rescanTitle = localizedString(language, "디스플레이 다시 검색");
    content.rescanSymbolName = "arrow.clockwise";
    content.settingsTitle = localizedString(language, "설정 열기");
    content.settingsSymbolName = "gearshape";
    // The route affects nothing but this id; the other fields depend at most on the language.
    content.elementID = "no-display-explanation-" + rawValue(requestedRoute);
    return content;
}

// The push order is the page order: each header must come directly before the items that belong
// under it.
std::vector<NoDisplaySupportItem> noDisplaySupportItems(Language language) {
    using Kind = NoDisplaySupportItem::Kind;
    std::vector<NoDisplaySupportItem> items;
    items.push_back(noDisplaySupportHeader(language, MainWindowTarget::supportLiveHealth, "실시간 상태",
                                           "현재 Ulvo가 사용할 수 있는 디스플레이를 찾지 못했습니다."));
    NoDisplaySupportItem unavailable;
    unavailable.kind = Kind::unavailable;
    unavailable.title = localizedString(language, "디스플레이 없음");
    unavailable.description =
        localizedString(language, "케이블과 전원, 데스크톱 디스플레이 설정의 화면 목록을 확인한 뒤 다시 검색하세요.");
    unavailable.symbolName = "display.trianglebadge.exclamationmark";
    items.push_back(unavailable);
    NoDisplaySupportItem rescan;
    rescan.kind = Kind::rescanButton;
    rescan.title = localizedString(language, "디스플레이 다시 검색");
    rescan.symbolName = "arrow.clockwise";
    items.push_back(rescan);
    // This section consists of its header alone; the advice is the header's description.
    items.push_back(noDisplaySupportHeader(
        language, std::nullopt, "문제 해결",
        "연결을 다시 확인하고, 디스플레이가 데스크톱 디스플레이 설정에 보이는지 먼저 확인하세요. 시작 "
        "안내는 디스플레이가 연결된 뒤 현재 창에서 볼 수 있습니다."));
    items.push_back(noDisplaySupportHeader(language, std::nullopt, "최근 변경",
                                           "최근 변경과 복구 기록은 이 컴퓨터에만 보관됩니다."));
    // Carries only its kind, with all texts left empty; it stands below the recent-changes header
    // as the place for the journal.
    NoDisplaySupportItem journal;
    journal.kind = Kind::journal;
    items.push_back(journal);
    items.push_back(
        noDisplaySupportHeader(language, MainWindowTarget::supportRecovery, "복구",
                               "디스플레이별 색상 복구는 디스플레이를 다시 연결하면 사용할 수 있습니다. 긴급 "
                               "복구는 메뉴와 기존 단축키에서 계속 사용할 수 있습니다."));
    NoDisplaySupportItem settings;
    settings.kind = Kind::settingsLink;
    settings.title = localizedString(language, "리포트, 파일, 단축키, 보기 및 초기화 설정 열기");
    // For this kind the description serves as the link's help text.
    settings.description = localizedString(language, "진단 리포트, 내보내기와 가져오기, 단축키, 글자 크기와 외형, 시작 "
                                                     "안내 초기화 및 전체 초기화는 설정에서 관리합니다.");
    settings.symbolName = "gearshape";
    items.push_back(settings);
    return items;
}

std::optional<std::string> noDisplaySupportScrollDestination(MainWindowTarget target) {
    // These two targets must match the headers given a target in noDisplaySupportItems. A header
    // added there with a new target is not scrolled to until it is accepted here as well.
    if (target != MainWindowTarget::supportLiveHealth && target != MainWindowTarget::supportRecovery) {
        return std::nullopt;
    }
    return scrollPositionIdentifier(target);
}

// An id of 0 gives false and 1 gives true, so the first handled request is enough to allow
// scrolling.
bool noDisplaySupportScrollsOnAppear(int navigationRequestID) {
    return navigationRequestID > 0;
}

} // namespace ulvo
