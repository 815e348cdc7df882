/*
 * Builds and runs the more-games page. Load reads the entry list from the game parameters and the
 * more-games switches, cuts one icon quad per listed entry from a sprite sheet, sizes a grid to
 * the working screen and splits the entries into page containers, one of them visible. Each frame
 * Process drives either the grid or, once an entry is clicked, that entry's description in a
 * CPopupText; m_nSelected below 0 means the grid. Entry i takes string 2i of the more-games table
 * as its title and 2i+1 as its description.
 */
#include "game/menus/MoreGamesPage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/StringHelpers.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/PlatformTable.h"
#include "core/WorldData.h"
#include "engine3d/AutoLoad.h"
#include "engine3d/Container.h"
#include "engine3d/Engine.h"
#include "engine3d/Font.h"
#include "engine3d/FontTypes.h"
#include "engine3d/Object.h"
#include "engine3d/ObjectTypes.h"
#include "engine3d/Texture.h"
#include "game/menus/MoreGamesNavigation.h"
#include "game/menus/WebLinks.h"
#include "game/texts/GameText.h"
#include "game/widgets/PopupText.h"
#include "world/World.h"

namespace {

const char16_t kSection[] = u"MORE_GAMES";
constexpr uint32_t kDisplayFlagsA = 0x28010;
constexpr uint32_t kDisplayFlagsB = 0x20C29;
constexpr uint32_t kSharedTexture = 1;
constexpr uint32_t kAlphaLinear = 0x52;
// Id of nodes that are never looked up; page containers use multiples of m_nCount and entry
// containers their index in m_pEntries.
constexpr uint32_t kAnyId = 0xFFFFFFFFu;
constexpr uint32_t kShadowColour = 0x7F000000u;
constexpr float kShadowOffset = 4.0f;
constexpr float kTitleScale = 0.75f;
constexpr uint16_t kTitleAlign = kTextCenterX | kTextShadow;
constexpr char16_t kLineFeed = 10;
constexpr uint32_t kKeyUnits = 64;

// The game's key with its number, e.g. MORE_GAMES_3_ROW.
const char16_t* Key(char16_t* out, const char16_t* format, uint32_t number)
{
    WFormat(out, kKeyUnits, format, number);
    return out;
}

void Place(C3DContainer* node, float x, float y)
{
    const Vector3 at{x, y, 0.0f};
    IgnoreResult(node->SetTranslation(&at));
}

} // namespace

CMoreGamesPage::CMoreGamesPage(CWorldData* data) : m_pData(data) {}

CMoreGamesPage::~CMoreGamesPage()
{
    IgnoreResult(Release());
}

void CMoreGamesPage::SetScreens(CMoreGamesNavigation* navigation, CPopupBackground* background)
{
    m_pNavigation = navigation;
    m_pBackground = background;
    // Forwards to a description that already exists, so screens set after Load still reach it.
    if (m_pDescription)
        m_pDescription->SetScreens(nullptr, background, navigation);
}

Result CMoreGamesPage::Load()
{
    IgnoreResult(Release());
    const CTextStyles& styles = m_pData->gameData->m_TextStyles;
    m_pDescription.reset(new (std::nothrow) CPopupText(m_pData));
    if (!m_pDescription || Failed(m_pDescription->Load(styles.m_MoreGamesSize[0], styles.m_MoreGamesSize[1])))
        return RES_FAIL;
    m_pDescription->SetScreens(nullptr, m_pBackground, m_pNavigation);
    m_pDescription->SetLabels(m_pLabels);
    // ReadEntries has four ways to fail. A zero sheet size or zero count leaves m_pEntries null
    // with m_nCount 0, and no listed entry leaves m_pEntries set; all three load as RES_OK with no
    // icons or pages. Only a failed array allocation (null entries, nonzero count) is an error.
    if (!ReadEntries())
        return m_pEntries || !m_nCount ? RES_OK : RES_OUT_OF_MEMORY;
    if (!MakeIcons())
        return RES_FAIL;
    LayOut();
    if (!BuildPages())
        return RES_FAIL;
    ShowPage(0);
    return RES_OK;
}

bool CMoreGamesPage::ReadEntries()
{
    const CParamsReader* game = m_pData->gameParams;
    const CGameData& data = *m_pData->gameData;
    // Names as read: ROW_COUNT gives the sheet's columns and LINE_COUNT its lines, and an entry's
    // ROW is its column.
    m_nSheetColumns = game ? game->GetU32(kSection, u"MORE_GAMES_ROW_COUNT", 0) : 0;
    m_nSheetLines = game ? game->GetU32(kSection, u"MORE_GAMES_LINE_COUNT", 0) : 0;
    if (!m_nSheetColumns || !m_nSheetLines)
        return false;
    m_nCount = std::min(game->GetU32(kSection, u"MORE_GAMES_COUNT", 0), kMoreGamesMaxCount);
    // Value-initialised, so switched-off entries keep an empty title and url and cell 0,0.
    m_pEntries.reset(m_nCount ? new (std::nothrow) MoreGamesEntry[m_nCount]() : nullptr);
    if (!m_pEntries)
        return false;
    const CParamsReader* switches = data.m_pMoreGamesParams.get();
    const Vector2 scale{data.m_TextStyles.m_MenuSize[0] * kTitleScale, data.m_TextStyles.m_MenuSize[1] * kTitleScale};
    char16_t key[kKeyUnits];
    for (uint32_t i = 0; i < m_nCount; ++i) {
        MoreGamesEntry& entry = m_pEntries[i];
        const uint32_t number = i + 1;
        entry.enabled = switches ? switches->GetBool(kSection, Key(key, u"MORE_GAMES_%u_ENABLE", number), 0) : 0;
        if (!entry.enabled)
            continue;
        entry.row = game->GetU32(kSection, Key(key, u"MORE_GAMES_%u_ROW", number), 0);
        entry.line = game->GetU32(kSection, Key(key, u"MORE_GAMES_%u_LINE", number), 0);
        IgnoreResult(
            game->GetString(kSection, Key(key, u"MORE_GAMES_%u_APP_NAME", number), u"", entry.appName, kAppNameUnits));
        WStrCopy(entry.title, kMoreGamesTitleUnits, CPopupText::GetString(2 * i, kMoreGamesTable, m_pData));
        ReplaceChar(entry.title, data.m_nLineBreakMark, kLineFeed);
        // Measured before the running-game and sheet checks below, so entries those checks drop
        // still widen every cell.
        if (data.m_pMainFont) {
            Vector3 size{};
            data.m_pMainFont->MeasureText(&size, entry.title, scale.x, scale.y);
            m_fTitleWidth = std::max(m_fTitleWidth, std::fabs(size.x));
            m_fTitleHeight = std::max(m_fTitleHeight, size.y);
        }
        // switches is non-null here, because an entry only gets this far when its switch read as
        // on.
        IgnoreResult(switches->GetString(kSection, Key(key, u"MORE_GAMES_%u_URL", number), u"", entry.url, kUrlUnits));
        const bool running = EqualNoCase(entry.appName, data.m_szAppName);
        const bool onSheet = entry.row < m_nSheetColumns && entry.line < m_nSheetLines;
        entry.enabled = !running && onSheet;
        m_nListed += entry.enabled;
    }
    return m_nListed != 0;
}

bool CMoreGamesPage::MakeIcons()
{
    C3DEngine* engine = m_pData->world->Get3DEngine();
    m_pIcons = engine ? engine->CreateObject(kDisplayFlagsA, kDisplayFlagsB) : nullptr;
    if (!m_pIcons || Failed(m_pIcons->Create(m_nListed, 4 * m_nListed, 4 * m_nListed)))
        return false;
    char16_t key[kKeyUnits];
    WFormat(key, kKeyUnits, u"MORE_GAMES_TEXTURE_FILE_NAME_%s", PlatformKey(m_pData->gameData->m_nPlatform));
    C3DTexture* sheet = AutoLoadTextureFromParamEx(kSourcePacker, kSharedTexture, kAlphaLinear, kSection, key,
                                                   u"more_games.png", m_pData->gameParams, engine);
    if (!sheet)
        return false;
    // Side of the largest square cell the sheet holds; a 512 by 256 sheet with 4 columns and 2
    // lines gives min(128, 128) = 128.
    m_fIconSide = std::min(float(sheet->GetWidth()) / m_nSheetColumns, float(sheet->GetHeight()) / m_nSheetLines);
    // The parts hold the sheet from here on.
    const bool textured = Succeeded(m_pIcons->SetTextureAll(sheet, 0));
    IgnoreResult(engine->DestroyTexture(sheet));
    if (!textured)
        return false;
    const float cellU = 1.0f / m_nSheetColumns;
    const float cellV = 1.0f / m_nSheetLines;
    IgnoreResult(m_pIcons->Lock());
    m_pIcons->ResetIndices();
    // part counts listed entries only, the same way BuildPages does, so part n here is the icon of
    // the n-th listed node there.
    uint32_t part = 0;
    for (uint32_t i = 0; i < m_nCount; ++i) {
        const MoreGamesEntry& entry = m_pEntries[i];
        if (!entry.enabled)
            continue;
        const uint32_t first = 4 * part;
        IgnoreResult(m_pIcons->SetPrimitiveGroup(part, first, 4, first, 4, 2, kPrimitiveTriangleStrip,
                                                 kCullCounterClockwise, kPartNumberId));
        m_pIcons->FillIndexRange(first, 4);
        // The corner bits give (right, bottom) as (0,0), (1,0), (0,1), (1,1), the zigzag a
        // four-vertex strip needs; texture coordinates span the entry's cell, so row 2 on a
        // 4-column sheet covers u 0.5 to 0.75.
        for (uint32_t corner = 0; corner < 4; ++corner) {
            const float right = float(corner & 1);
            const float bottom = float((corner >> 1) & 1);
            m_pIcons->SetVertex(first + corner, right * m_fIconSide, bottom * m_fIconSide, 0.0f, 0xFFFFFFFFu,
                                (entry.row + right) * cellU, (entry.line + bottom) * cellV, 0.0f, 0.0f, 0.0f, 0);
        }
        ++part;
    }
    IgnoreResult(m_pIcons->Unlock(0));
    return true;
}

void CMoreGamesPage::LayOut()
{
    const CTextStyles& styles = m_pData->gameData->m_TextStyles;
    const float gap = styles.m_MenuSize[1] * kTitleScale * 0.5f;
    const float margin = m_pNavigation ? m_pNavigation->GetNavigationMargin() : 0.0f;
    // A cell is a quarter wider than the icon or widest title, and a tenth taller than icon,
    // half-line gap and tallest title.
    m_fCellWidth = std::max(m_fIconSide, m_fTitleWidth) * 1.25f;
    m_fCellHeight = (m_fIconSide + gap + m_fTitleHeight) * 1.1f;
    const float freeHeight = m_pData->workingHeight - 2.0f * margin;
    // Truncated to whole cells, at least 1 and at most 256. Width 1280 over 200-wide cells gives 6
    // columns; 600 free height over 180-high cells gives 3 rows. That makes 18 per page, so 20
    // listed entries round up to 2 pages.
    m_nColumns = m_fCellWidth > 0.0f ? uint32_t(std::clamp(m_pData->workingWidth / m_fCellWidth, 1.0f, 256.0f)) : 1;
    m_nRows = m_fCellHeight > 0.0f ? uint32_t(std::clamp(freeHeight / m_fCellHeight, 1.0f, 256.0f)) : 1;
    const uint32_t perPage = m_nColumns * m_nRows;
    m_nPageCount = (m_nListed + perPage - 1) / perPage;
}

bool CMoreGamesPage::BuildPages()
{
    C3DEngine* engine = m_pData->world->Get3DEngine();
    m_pPages = engine->CreateContainer(kAnyId, 0);
    if (!m_pPages)
        return false;
    const float margin = m_pNavigation ? m_pNavigation->GetNavigationMargin() : 0.0f;
    // Centres the grid across the width and between the top and bottom navigation margins.
    const float left = (m_pData->workingWidth - m_nColumns * m_fCellWidth) * 0.5f;
    const float top = margin + (m_pData->workingHeight - 2.0f * margin - m_nRows * m_fCellHeight) * 0.5f;
    const uint32_t perPage = m_nColumns * m_nRows;
    C3DContainer* page = nullptr;
    uint32_t part = 0;
    for (uint32_t i = 0; i < m_nCount; ++i) {
        if (!m_pEntries[i].enabled)
            continue;
        const uint32_t slot = part % perPage;
        if (slot == 0) {
            // Page k gets id m_nCount * (k + 1), never an entry index; with 10 entries the pages
            // are 10, 20 and so on, and ShowPage finds them by the same formula.
            page = engine->CreateContainer(m_nCount * (part / perPage + 1), 0);
            if (!page || Failed(m_pPages->AddChild(page, 0)))
                return false;
        }
        // The icon is centred in its cell; slot 7 with 6 columns is column 1, row 1.
        const float x = left + (slot % m_nColumns) * m_fCellWidth + (m_fCellWidth - m_fIconSide) * 0.5f;
        const float y = top + (slot / m_nColumns) * m_fCellHeight;
        if (!AddEntryNode(page, i, part, x, y))
            return false;
        ++part;
    }
    return true;
}

bool CMoreGamesPage::AddEntryNode(C3DContainer* page, uint32_t index, uint32_t part, float x, float y)
{
    C3DEngine* engine = m_pData->world->Get3DEngine();
    // The id is the index in m_pEntries, not the part, so ClickedEntry can return it as it is.
    C3DContainer* entry = engine->CreateContainer(index, 0);
    auto* shadow = static_cast<C3DContainerObject*>(engine->CreateContainerObject(kAnyId, 0));
    auto* icon = static_cast<C3DContainerObject*>(engine->CreateContainerObject(kAnyId, 0));
    auto* title = static_cast<C3DContainerText*>(engine->CreateContainerText(kAnyId, 0));
    // Nodes not yet added are found by the engine's destroy of its own lists.
    if (!entry || !shadow || !icon || !title || Failed(page->AddChild(entry, 1)) ||
        Failed(entry->AddChild(shadow, 1)) || Failed(entry->AddChild(icon, 1)) || Failed(entry->AddChild(title, 1)))
        return false;
    Place(entry, x, y);
    // Only the icon square takes clicks, not the title beneath it.
    entry->SetHitRect(0.0f, 0.0f, m_fIconSide, m_fIconSide);
    for (C3DContainerObject* node : {shadow, icon}) {
        node->SetObject(m_pIcons);
        node->SetPart(part);
    }
    // The shadow draws the icon's quad again, tinted and shifted by 4 on both axes.
    shadow->SetColor(kShadowColour, 0, 0);
    Place(shadow, kShadowOffset, kShadowOffset);
    const CTextStyles& styles = m_pData->gameData->m_TextStyles;
    title->SetDrawRoutine(DrawTextObjectCallback);
    title->SetDrawContext(reinterpret_cast<uintptr_t>(m_pData));
    title->SetScale(styles.m_MenuSize[0] * kTitleScale, styles.m_MenuSize[1] * kTitleScale);
    title->SetAlign(kTitleAlign);
    // The node points into m_pEntries, so Release destroys the containers before freeing the
    // entries.
    title->SetTextPointer(m_pEntries[index].title);
    Place(title, m_fIconSide * 0.5f, m_fIconSide + styles.m_MenuSize[1] * kTitleScale * 0.5f);
    return true;
}

void CMoreGamesPage::ShowPage(uint32_t page)
{
    // Stored even without containers; an index past the last page hides every page.
    m_nPage = page;
    if (!m_pPages)
        return;
    for (uint32_t i = 0; i < m_nPageCount; ++i) {
        if (C3DContainer* node = m_pPages->FindById(m_nCount * (i + 1)))
            node->SetVisible(i == page);
    }
    m_pPages->UpdateWorldMatrix();
}

Result CMoreGamesPage::Process()
{
    const uint32_t clicked = m_pNavigation ? m_pNavigation->GetClickedButton() : 0;
    if (m_nSelected < 0)
        ProcessGrid(clicked);
    else
        ProcessDescription(clicked);
    return RES_OK;
}

void CMoreGamesPage::ProcessGrid(uint32_t clicked)
{
    if (m_pNavigation) {
        m_pNavigation->HideNavButtons();
        // Previous only past the first page, next only before the last, close always.
        m_pNavigation->ShowNavButtons(m_nPage > 0, true, m_nPage + 1 < m_nPageCount);
        m_pNavigation->ShowCollectionButton(true);
        m_pNavigation->UpdateNavButtons();
    }
    if (m_pPages)
        m_pPages->UpdateWorldMatrix();
    // A click on an entry wins over the buttons this frame.
    const int32_t entry = ClickedEntry();
    if (entry >= 0) {
        PlayClickSound();
        m_nSelected = entry;
        m_pDescription->SetText(2 * uint32_t(entry) + 1, kMoreGamesTable);
        m_pDescription->OnTextNext();
        // Runs once now with no click, so the description's buttons are set up this frame without
        // taking the click that chose the entry.
        ProcessDescription(0);
        return;
    }
    const uint32_t page = m_nPage;
    if (clicked == kPrevious) {
        PlayClickSound();
        ShowPage(page > 0 ? page - 1 : 0);
    } else if (clicked == kNextBesideClose) {
        PlayClickSound();
        ShowPage(page + 1 < m_nPageCount ? page + 1 : page);
    } else if (clicked == kWebSite && m_pData->gameData->m_bWebLinks) {
        PlayClickSound();
        OpenWebLink(m_pData->gameData->m_szMainWebSiteUrl);
    }
}

void CMoreGamesPage::ProcessDescription(uint32_t clicked)
{
    const MoreGamesEntry& entry = m_pEntries[m_nSelected];
    // The link button needs both a URL for the entry and web links turned on.
    const bool link = entry.url[0] && m_pData->gameData->m_bWebLinks;
    if (m_pNavigation) {
        m_pNavigation->HideNavButtons();
        if (link)
            m_pNavigation->ShowMoreGamesButton();
        m_pNavigation->ShowNavButtons(m_pDescription->PageMarkersDiffer(), false, true);
        m_pNavigation->UpdateNavButtons();
    }
    const uint32_t answer = m_pDescription->OnButton(clicked, 0.5f * m_pData->workingHeight);
    // A kNext answer from the description returns to the grid.
    if (answer == kNext) {
        m_nSelected = -1;
    } else if (answer == kMoreGames && link) {
        PlayClickSound();
        OpenWebLink(entry.url);
    }
}

int32_t CMoreGamesPage::ClickedEntry() const
{
    // An entry counts only on release of the first mouse button with the press point and the
    // pointer over the same node, so dragging from one entry to another selects neither.
    if (!m_pPages || !m_pData->mouseReleased[0])
        return -1;
    const Vector2 press{m_pData->pressX, m_pData->pressY};
    const Vector2 pointer{m_pData->pointerX, m_pData->pointerY};
    C3DContainer* pressed = m_pPages->FindAt(&press);
    // Ids at or above m_nCount belong to pages or unnamed nodes.
    if (!pressed || pressed != m_pPages->FindAt(&pointer) || pressed->GetId() >= m_nCount)
        return -1;
    return int32_t(pressed->GetId());
}

void CMoreGamesPage::PlayClickSound()
{
    if (m_pNavigation)
        m_pNavigation->PlayClickSound();
}

void CMoreGamesPage::OpenWebLink(const char16_t* url)
{
    if (m_pLinks)
        m_pLinks->OpenWebLink(url);
}

Result CMoreGamesPage::Render()
{
    if (m_pBackground)
        m_pBackground->DrawBackground(255);
    if (m_nSelected < 0 && m_pPages)
        m_pPages->Render(0);
    else if (m_nSelected >= 0)
        IgnoreResult(m_pDescription->Render());
    if (m_pNavigation)
        m_pNavigation->RenderNavButtons();
    return RES_OK;
}

Result CMoreGamesPage::Release()
{
    // A failed description release returns at once, leaving the rest loaded.
    if (m_pDescription && Failed(m_pDescription->Release()))
        return RES_FAIL;
    m_pDescription.reset();
    C3DEngine* engine = m_pData->world ? m_pData->world->Get3DEngine() : nullptr;
    if (m_pPages && engine)
        IgnoreResult(engine->DestroyContainer(m_pPages));
    if (m_pIcons && engine)
        IgnoreResult(engine->DestroyObject(m_pIcons));
    m_pPages = nullptr;
    m_pIcons = nullptr;
    m_pEntries.reset();
    // Zeroing the counts and title size lets the next ReadEntries start its sums and maxima from
    // nothing.
    m_nCount = m_nListed = m_nPage = m_nPageCount = 0;
    m_nSelected = -1;
    m_fIconSide = m_fTitleWidth = m_fTitleHeight = 0.0f;
    return RES_OK;
}
