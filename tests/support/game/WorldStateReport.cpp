/*
 * Produces one text line describing the running game for tests: scalar tokens first, then the menu
 * page and navigation buttons, pop-ups and tooltips, the more-games icons, and in play the
 * toolbar, tool buttons, hint and the level's own tokens from ReportLevelState. Points and
 * rectangles pass through CReportTokens, so they come out in device pixels. Which groups appear
 * depends on the world's state, checked group by group. A null world yields only the first scalar
 * tokens, each -1 or "none".
 */
#include "tests/support/game/WorldStateReport.h"

#include <cmath>
#include <cstdint>

#include "core/Math3D.h"
#include "core/WorldData.h"
#include "engine3d/Container.h"
#include "engine3d/Font.h"
#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/GameTimer.h"
#include "game/levels/GameTooltip.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MoreGamesPage.h"
#include "game/widgets/Hint.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/ScreenQuads.h"
#include "game/widgets/Toolbar.h"
#include "tests/support/game/LevelStateReport.h"
#include "tests/support/game/ReportTokens.h"

namespace {

// The id reported for the hint tool, kept apart from the menubar ids 0 to 3.
constexpr int64_t kHintTool = 100;

int64_t OrNone(uint32_t value)
{
    // kNoIndex prints as -1; other values widen unchanged.
    return value == kNoIndex ? -1 : int64_t{value};
}

// A node's hit rectangle around its world position.
std::string NodeRect(const CReportTokens& tokens, C3DContainer& node)
{
    Vector3 p{};
    node.GetPosition(&p);
    ContainerRect hit{};
    node.GetHitRect(&hit);
    // The hit rect holds distances out from the position: position (100, 50) with left 10, top 5,
    // right 30, bottom 15 gives corner (90, 45) and size 40 x 20.
    return tokens.Rect(p.x - hit.left, p.y - hit.top, hit.left + hit.right, hit.top + hit.bottom);
}

bool HasHitRect(C3DContainer& node)
{
    ContainerRect hit{};
    node.GetHitRect(&hit);
    // Both spans must be positive; a node with an empty span takes no click and is not reported.
    return hit.left + hit.right > 0.0f && hit.top + hit.bottom > 0.0f;
}

bool IsPlacedLine(CMenuDialog& dialog, C3DContainer* node)
{
    CMenuLine line{};
    // GetPlacedLine returns null past the last line, which ends the walk; invisible placed lines
    // count too.
    for (uint32_t n = 0; C3DContainerText* placed = dialog.GetPlacedLine(n, &line); ++n) {
        if (placed == node)
            return true;
    }
    return false;
}

// The dialog's lines, its entry field and the other clickable nodes of its page.
void ReportPage(CReportTokens& tokens, CMenuDialog& dialog)
{
    CMenuLine line{};
    for (uint32_t n = 0; C3DContainerText* node = dialog.GetPlacedLine(n, &line); ++n) {
        if (!node->IsVisible())
            continue;
        const std::string id = std::to_string(line.id);
        const std::string text = tokens.Text(node->GetText());
        // The entry field reports the dialog's entry text rather than the node's own text.
        if (node == dialog.GetEntryNode())
            tokens.Add("edit", JoinFields({id, NodeRect(tokens, *node), tokens.Text(dialog.GetEntryText())}));
        else if (line.kind == kLineText)
            tokens.Add("line", JoinFields({id, NodeRect(tokens, *node), text}));
        else
            tokens.Add("button", JoinFields({id, NodeRect(tokens, *node), line.state == kLineDisabled ? "0" : "1", text}));
    }
    C3DContainer* page = dialog.GetPageContainer();
    if (!page)
        return;
    // Other page children with a hit rect become enabled buttons with empty text, skipping any
    // node already handled as a placed line.
    for (CLinkedList::Node* n = page->GetChildren().Head(); n; n = n->next) {
        C3DContainer* node = ListObject<C3DContainer>(n->value);
        if (node->IsVisible() && HasHitRect(*node) && !IsPlacedLine(dialog, node))
            tokens.Add("button", JoinFields({std::to_string(node->GetId()), NodeRect(tokens, *node), "1", ""}));
    }
}

// The states that draw the navigation layer.
bool ShowsNavButtons(uint32_t state)
{
    switch (state) {
    // Only these states put navigation tokens in the report.
    case GS_MAIN_MENU: case GS_MORE_GAMES: case GS_CREDITS: case GS_LEGALS: case GS_END_TEXT: case GS_OUTRO_MENU:
    case GS_INGAME_POPUP: case GS_IN_GAME: case GS_LEVEL_MESSAGE: case GS_INGAME_MENU: case GS_SCENE_MODAL:
    case GS_SCENE_INTRO_TEXT:
        return true;
    default:
        return false;
    }
}

void ReportNavButtons(CReportTokens& tokens, CMenuDialog& dialog)
{
    C3DContainer* layer = dialog.GetNavLayer();
    if (!layer)
        return;
    for (CLinkedList::Node* n = layer->GetChildren().Head(); n; n = n->next) {
        C3DContainer* node = ListObject<C3DContainer>(n->value);
        if (!node->IsVisible() || !HasHitRect(*node))
            continue;
        // Ids are folded modulo kReportNavButtonBase and rebased, so a node id of 2 * base + 3 is
        // reported as base + 3.
        const uint32_t id = node->GetId() % kReportNavButtonBase;
        tokens.Add("button", JoinFields({std::to_string(kReportNavButtonBase + id), NodeRect(tokens, *node), "1", ""}));
    }
}

// The games of the shown more-games page, each with its icon's rectangle, and the one whose
// description shows (-1 for none).
void ReportMoreGames(CReportTokens& tokens, CMoreGamesPage& page)
{
    // -1 when no description shows.
    tokens.Add("selected", int64_t{page.GetSelected()});
    C3DContainer* pages = page.GetPages();
    for (CLinkedList::Node* p = pages ? pages->GetChildren().Head() : nullptr; p; p = p->next) {
        C3DContainer* shown = ListObject<C3DContainer>(p->value);
        // Only a visible page's children are listed; hidden pages add nothing.
        for (CLinkedList::Node* n = shown->IsVisible() ? shown->GetChildren().Head() : nullptr; n; n = n->next) {
            C3DContainer* game = ListObject<C3DContainer>(n->value);
            tokens.Add("game", JoinFields({std::to_string(game->GetId()), NodeRect(tokens, *game)}));
        }
    }
}

// The pop-up a state shows, and its kind; null when none.
CPopupText* ShownPopup(CVadadiDazidevWorld& world, const char** kind)
{
    // Ingame and end-text share the in-game pop-up; kind stays unchanged when null is returned.
    switch (world.GetState()) {
    case GS_SCENE_INTRO_TEXT: *kind = "intro"; return world.GetComponents().GetWaitingPopup();
    case GS_SCENE_MODAL: *kind = "tutorial"; return world.GetTutorialPopup();
    case GS_INGAME_POPUP: *kind = "ingame"; return world.GetComponents().GetIngamePopup();
    case GS_END_TEXT: *kind = "endtext"; return world.GetComponents().GetIngamePopup();
    default: return nullptr;
    }
}

// The page's text as its node lays it out and draws it with the main font.
void ReportPopupBox(CReportTokens& tokens, CVadadiDazidevWorld& world, CPopupText& popup)
{
    C3DContainerText* node = popup.GetTextNode();
    CVarnFont* font = world.GetMainFont();
    const char16_t* text = node ? node->GetText() : nullptr;
    if (!font || !text || !*text)
        return;
    Vector3 size{}, at{};
    node->GetPosition(&at);
    const Vector2 scale = node->GetScale();
    // Measured at the node's scale, then the position is aligned by the node's alignment and the
    // measured size, as the font places the drawn text.
    font->MeasureText(&size, text, scale.x, scale.y);
    font->AlignPosition(&at, &at, node->GetAlign(), &size);
    tokens.Add("popupbox", tokens.Rect(at.x, at.y, size.x, size.y));
}

void ReportPopups(CReportTokens& tokens, CVadadiDazidevWorld& world)
{
    const CWorldData& data = *world.GetData();
    const char* kind = "";
    // A pop-up covers the whole working area, so its rectangle is the full screen.
    if (CPopupText* popup = ShownPopup(world, &kind)) {
        tokens.Add("popup", JoinFields({kind, tokens.Rect(0.0f, 0.0f, data.workingWidth, data.workingHeight)}));
        tokens.Add("popuptext", tokens.Text(popup->GetPage()));
        ReportPopupBox(tokens, world, *popup);
    } else if (world.GetState() == GS_LEVEL_MESSAGE) {
        tokens.Add("popup", JoinFields({"message", tokens.Rect(0.0f, 0.0f, data.workingWidth, data.workingHeight)}));
    }
    // Tooltips are reported only in play.
    if (world.GetState() != GS_IN_GAME)
        return;
    // A shown panel folds at any click that reaches the toolbar's share.
    for (uint32_t n = 0; n < world.GetLevels().GetTooltipCount(); ++n) {
        CGameTooltip* tooltip = world.GetLevels().GetTooltip(n);
        // Only a tooltip that is not hidden and fully slid in is reported, with the full screen as
        // its rectangle.
        if (tooltip && !tooltip->IsHidden() && tooltip->GetSlideState() == kTooltipShown)
            tokens.Add("tooltip", JoinFields({std::to_string(n), tokens.Rect(0.0f, 0.0f, data.workingWidth,
                                                                              data.workingHeight)}));
    }
}

void ReportToolbar(CReportTokens& tokens, CVadadiDazidevWorld& world, CToolbar& toolbar)
{
    // Laid out as the toolbar draws its row.
    float x = toolbar.GetStartX();
    const float top = toolbar.GetRowY();
    uint32_t index = 0;
    // index counts every item, shown or not, so it matches the item's list position.
    for (CLinkedList::Node* n = toolbar.GetItems().Head(); n; n = n->next, ++index) {
        const ToolbarItem& item = *ListObject<ToolbarItem>(n->value);
        const float left = x - item.xOffset;
        // x advances past every item, hidden ones too, so shown items keep their drawn places:
        // start 20, separator 8 and labels 100 then 60 put the second item at 128 minus its
        // offset.
        x += item.labelSize.x + toolbar.GetSeparatorX();
        if (!item.shown)
            continue;
        // Found while highlighted or fading out.
        const bool found = item.state == kItemHighlight || item.state == kItemFadeOut;
        tokens.Add("item", JoinFields({std::to_string(index), found ? "1" : "0",
                                       tokens.Rect(left, top, item.labelSize.x, item.labelSize.y),
                                       tokens.Text(CPopupText::GetString(item.stringId, kGameTable, world.GetData()))}));
    }
    static const char* const kToolNames[] = {"menu", "zoom", "nozoom", "tutorial"};
    C3DContainer* menubar = toolbar.GetMenubar();
    for (CLinkedList::Node* n = menubar ? menubar->GetChildren().Head() : nullptr; n; n = n->next) {
        C3DContainer* node = ListObject<C3DContainer>(n->value);
        const uint32_t id = node->GetId();
        // Only ids below 4 are reported, the four entries kToolNames has.
        if (node->IsVisible() && HasHitRect(*node) && id < 4)
            tokens.Add("tool", JoinFields({std::to_string(id), NodeRect(tokens, *node), kToolNames[id]}));
    }
}

// The hint button unless the level locks the player's help.
void ReportHint(CReportTokens& tokens, const CWorldData& data, const CHint& hint, bool locked)
{
    const Vector3& p = hint.GetPosition();
    const float half = hint.GetHalfWidth();
    // A locked hint hides only the button token; glow and frame are still reported.
    if (!locked)
        tokens.Add("tool", JoinFields({std::to_string(kHintTool),
                                       tokens.Rect(p.x - half, p.y - half, 2 * half, 2 * half), "hint"}));
    // While the glow shows, the next click only fades it. It is drawn by the first view.
    Vector3 target{};
    // Without math or game data the target stays at the origin.
    if (data.math && data.gameData)
        data.math->TransformPoint(&target, &hint.GetTarget(), &data.gameData->m_matView[0]);
    // Glow counts as shown while fading in or fully shown.
    const bool shown = hint.GetGlowState() == kGlowFadeIn || hint.GetGlowState() == kGlowShow;
    tokens.Add("glow", JoinFields({shown ? "1" : "0", tokens.Point(target.x, target.y)}));
    tokens.Add("hintframe", hint.GetFrame());
}

void ReportScalars(CReportTokens& tokens, CVadadiDazidevWorld* world)
{
    // The first tokens each have a fallback for a null world, so that report still carries them.
    CGameLevel* level = world ? world->GetCurrentLevel() : nullptr;
    const uint32_t state = world ? world->GetState() : 0;
    // The menu page is reported only in the two states that show the dialog.
    const bool dialogShown = state == GS_MAIN_MENU || state == GS_INGAME_MENU;
    CMenuDialog* dialog = world ? world->GetMenuDialog() : nullptr;
    tokens.Add("state", world ? int64_t{state} : -1);
    tokens.Add("pending", world && world->GetPendingState() != GS_NONE ? int64_t{world->GetPendingState()} : -1);
    tokens.Add("page", dialog && dialogShown ? int64_t{dialog->GetPage()} : -1);
    tokens.Add("scene", world ? OrNone(world->GetCurrentSceneIndex()) : -1);
    const CGameData* game = world ? world->GetGameData() : nullptr;
    // The slot counts only while the mode is below kProfileModeCount.
    tokens.Add("record", game && game->m_nMode < kProfileModeCount ? int64_t{game->m_nSlot} : -1);
    tokens.Add("scenestate", level ? OrNone(level->GetSceneState()) : -1);
    tokens.Add("level", LevelTypeName(level));
    tokens.Add("hints", world && world->GetHint() ? int64_t{world->GetHint()->GetCount()} : -1);
    // The hint's charge in hundredths of a frame unit.
    if (world && world->GetHint())
        tokens.Add("charge", static_cast<int64_t>(std::lround(world->GetHint()->GetCharge() * 100.0f)));
    if (!world)
        return;
    tokens.Add("slot", game->m_nSlot);
    tokens.Add("mode", game->m_nMode);
    tokens.Add("scenerecord", level ? OrNone(level->GetCurrentRecord()) : -1);
    // Idle only when the level is idle and no change is pending.
    tokens.Add("idle", world->IsLevelIdle() && !world->IsChangePending() ? 1 : 0);
    tokens.Add("faded", world->IsFadeOver() ? 1 : 0);
    const CWorldData& data = *world->GetData();
    tokens.Add("screen", tokens.Rect(0.0f, 0.0f, data.workingWidth, data.workingHeight));
    // The volumes in tenths, as the sliders set them.
    tokens.Add("music", static_cast<int64_t>(game->m_fMusicVolume * 10.0f + 0.5f));
    tokens.Add("sound", static_cast<int64_t>(game->m_fSoundVolume * 10.0f + 0.5f));
    // In the timed mode: the timer's remaining frames and its slide state.
    constexpr uint32_t kModeTimed = 1;
    // Only with a timer in mode 1: remaining frames rounded, then the slide state.
    if (CGameTimer* timer = world->GetLevels().GetTimer(); timer && game->m_nMode == kModeTimed)
        tokens.AddList("timer", {std::lround(timer->GetRemainingFrames()), int64_t{timer->GetSlideState()}});
}

} // namespace

std::string ReportWorldState(CVadadiDazidevWorld* world)
{
    // A null world gives the tokens no data block, so both scales fall back to 1.
    CReportTokens tokens(world ? world->GetData() : nullptr);
    ReportScalars(tokens, world);
    if (!world)
        return tokens.Text();
    CMenuDialog* dialog = world->GetMenuDialog();
    const uint32_t state = world->GetState();
    if (dialog && (state == GS_MAIN_MENU || state == GS_INGAME_MENU))
        ReportPage(tokens, *dialog);
    // Navigation buttons appear in more states than the page, play included.
    if (dialog && ShowsNavButtons(state))
        ReportNavButtons(tokens, *dialog);
    ReportPopups(tokens, *world);
    // The more-games icons only while that state is current.
    if (CMoreGamesPage* page = world->GetMoreGames().GetPage(); page && state == GS_MORE_GAMES)
        ReportMoreGames(tokens, *page);
    CGameLevel* level = world->GetCurrentLevel();
    // Outside play, or without a level, the report ends here.
    if (state != GS_IN_GAME || !level)
        return tokens.Text();
    // Each field is 1 when that bar counts: toolbar height used, toolbar shown.
    tokens.AddList("bars", {level->IsToolbarHeightIgnored() ? 0 : 1, level->IsToolbarHidden() ? 0 : 1});
    if (world->GetToolbar() && !level->IsToolbarHidden())
        ReportToolbar(tokens, *world, *world->GetToolbar());
    // The hint tokens need only a hint; the level's lock decides just the button.
    if (world->GetHint())
        ReportHint(tokens, *world->GetData(), *world->GetHint(), level->IsPlayerHelpLocked());
    // Level tokens come last.
    ReportLevelState(tokens, *world, *level);
    return tokens.Text();
}
