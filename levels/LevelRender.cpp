/*
 * Loads and unloads the level's scene files and draws the phase-6 parts and the mini-games' modal
 * message. LoadFiles loads the scene files, places the stars when they are on and none is active,
 * then loads the scene object's files. RenderParts draws every phase-6 part that is drawn or still
 * fading, through the first view matrix. RenderModalMessage draws the stars sprite and then the
 * tutorial pop-up page's first two lines, split at the game's page separator.
 */
#include "levels/Level.h"

#include <algorithm>

#include "core/WorldData.h"
#include "engine3d/Font.h"
#include "engine3d/Object.h"
#include "game/GameData.h"
#include "game/levels/LevelHost.h"
#include "game/screens/Stars.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/ScreenQuads.h"
#include "levels/SceneFiles.h"

// The level's files and its drawing beside the level types' own: the phase-6 parts and the
// mini-games' modal message.

namespace {

constexpr uint32_t kPhaseClickTarget = 6;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr float kModalSpriteScale = 2.0f;
constexpr float kModalSpriteHeight = 0.4f;
constexpr float kFirstLineHeight = 0.15f;
constexpr float kSecondLineHeight = 0.5f;
constexpr size_t kMessageUnits = 1024;

} // namespace

Result CLevel::LoadFiles()
{
    if (Failed(LoadSceneFiles(*this, u"level", true)))
        return RES_FAIL;
    // Stars are placed only while none is active, so an active star keeps its place across a
    // reload.
    if (!AreStarsDisabled() && m_nActiveStar == kNoStar)
        PlaceStars();
    return Failed(CGameLevel::LoadFiles()) ? RES_FAIL : RES_OK;
}

Result CLevel::UnloadFiles()
{
    // The scene object's unload runs first and its result is held, so both unloads always run; a
    // failure in either gives RES_FAIL.
    const Result scene = CGameLevel::UnloadFiles();
    return Failed(UnloadSceneFiles(*this)) || Failed(scene) ? RES_FAIL : RES_OK;
}

void CLevel::RenderParts()
{
    CGameData* game = Game();
    if (!game || !m_pDisplay)
        return;
    IgnoreResult(m_pDisplay->SetMatrixPointer(&game->m_matView[0]));
    for (uint32_t i = 0; i < m_nPartCount; ++i) {
        const ScenePart& part = m_pParts[i];
        if (part.phase != kPhaseClickTarget)
            continue;
        // A fade counts only while alpha has not reached its end; once it has, the part is drawn
        // only if its drawn flag is set.
        const bool fading = ((part.flags & kPartFadingOut) && part.alpha > 0.0f) ||
                            ((part.flags & kPartFadingIn) && part.alpha < 1.0f);
        if (!fading && !(part.flags & kPartDrawn))
            continue;
        m_pDisplay->SetColor(kWhite);
        if (fading)
            m_pDisplay->SetAlpha(static_cast<uint8_t>(std::clamp(part.alpha, 0.0f, 1.0f) * 255.0f));
        IgnoreResult(m_pDisplay->RenderPart(i));
    }
}

void CLevel::RenderModalBackground(float y)
{
    CLevelHost* world = World();
    CStars* widget = world ? world->GetStars() : nullptr;
    C3DObject* sprite = widget ? widget->GetSprite() : nullptr;
    if (!sprite)
        return;
    // Centred across the working width, at the given height.
    const Vector3 place{m_pWorldData->workingWidth * 0.5f, y, 0.0f};
    IgnoreResult(sprite->UseOwnMatrix());
    IgnoreResult(sprite->Identity());
    IgnoreResult(sprite->ScaleUniform(kModalSpriteScale));
    IgnoreResult(sprite->SetTranslation(&place));
    sprite->SetColor(kWhite);
    IgnoreResult(sprite->Render());
}

void CLevel::RenderModalMessage()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    if (!game || !world)
        return;
    const float height = m_pWorldData->workingHeight;
    // The sprite sits at 40% of the working height.
    RenderModalBackground(height * kModalSpriteHeight);
    CPopupText* popup = world->GetTutorialPopup();
    CVarnFont* font = world->GetMainFont();
    const char16_t* text = popup ? popup->GetPage() : nullptr;
    if (!font || !text)
        return;
    char16_t line[kMessageUnits];
    // The page separator splits the page into lines.
    const char16_t marker = static_cast<char16_t>(game->m_nPageSeparator);
    const CTextStyles& styles = game->m_TextStyles;
    const float lineHeights[2] = {kFirstLineHeight, kSecondLineHeight};
    for (float lineHeight : lineHeights) {
        size_t n = 0;
        // Copies up to the end, the separator or 1023 units, leaving room for the terminating
        // zero.
        while (text[n] && text[n] != marker && n + 1 < kMessageUnits) {
            line[n] = text[n];
            ++n;
        }
        line[n] = 0;
        const Vector3 pen{0.0f, height * lineHeight, 0.0f};
        Vector3 out{};
        // The line goes to the font at its height, centred on screen, in the first game colour
        // made opaque.
        font->HitTestText(&out, line, &pen, kTextScreenCenterX, kOpaque | styles.m_GameColors[0],
                          styles.m_GameSize[0], styles.m_GameSize[1], nullptr, nullptr, 0);
        // Skips whatever of an overlong line did not fit in the buffer.
        while (text[n] && text[n] != marker)
            ++n;
        // Without a separator there is no further line.
        if (text[n] != marker)
            break;
        // Moves past the separator to the next line.
        text += n + 1;
    }
}

void CLevel::RenderTutorialPopup()
{
    CLevelHost* world = World();
    if (CPopupText* popup = world ? world->GetTutorialPopup() : nullptr)
        IgnoreResult(popup->Render());
}
