/*
 * Builds each overlay line with WFormat into a fixed 128-unit buffer and draws it through
 * DrawOverlayLine. That function remaps the charset when needed and returns where the next line
 * starts, so the list mode stacks lines down each column.
 */
#include "base/WideFormat.h"
#include "engine3d/Font.h"
#include "engine3d/ObjectTypes.h"
#include "game/GameData.h"
#include "game/levels/LevelSet.h"
#include "game/levels/ScenePartKinds.h"
#include "game/texts/CharsetRemap.h"

// The developer overlay over the in-game state: one line naming the current level, its record
// and (in a hidden-object scene) the kind of its scene state; with the level-list switch every
// level in three columns.

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr float kListScale = 0.77f;
constexpr float kColumnLefts[] = {0.08f, 0.38f, 0.68f};
constexpr uint32_t kColumns = 3;
constexpr size_t kLineUnits = 128;

const char16_t* LevelTypeName(uint32_t type)
{
    switch (type) {
    case kLevelTypeJigsaw:
        return u" - JIGSAW";
    case kLevelTypeShoot:
        return u" - SHOOT";
    case kLevelTypeSliding:
        return u" - SLIDING";
    default:
        // Every other type, the hidden-object and base types among them, is shown as " - Kvo".
        return u" - Kvo";
    }
}

// The line with the main font at (x, y) in the credits colour; the y of the line below it.
float DrawOverlayLine(CWorldData* data, char16_t* line, float x, float y, float scale)
{
    CGameData& game = *data->gameData;
    if (IsCharsetMode(game))
        ApplyCharsetRemap(line, data);
    const CTextStyles& styles = game.m_TextStyles;
    const Vector3 position{x, y, 0.0f};
    Vector3 out{};
    // The colour's alpha is forced to 0xFF by or-ing kOpaque over the credits colour; the text
    // size is the game size times scale, 0.77 of it in the list.
    game.m_pMainFont->HitTestText(&out, line, &position, 0, kOpaque | styles.m_LegalsColors[0],
                                  styles.m_GameSize[0] * scale, styles.m_GameSize[1] * scale, nullptr, nullptr, 0);
    return out.y;
}

} // namespace

void CLevelSet::DrawDeveloperOverlay(CWorldData* data, uint32_t currentScene) const
{
    if (!m_game.m_pMainFont)
        return;
    char16_t line[kLineUnits];
    if (!m_game.m_bOverlayLevelList) {
        CGameLevel* level = GetScene(currentScene);
        const uint32_t record = level ? level->GetCurrentRecord() : kNoIndex;
        // Nothing is drawn when there is no level at currentScene or the level has no current
        // record.
        if (!level || record == kNoIndex)
            return;
        const uint32_t kind = level->GetSceneState();
        // A scene state past the part-kind table shows no code.
        if (level->GetType() == kLevelTypeHiddenObject)
            WFormat(line, kLineUnits, u"lvl:%d / param:%d / %S", currentScene + 1, record + 1,
                    kind < kScenePartKindCount ? kScenePartKinds[kind].code : "");
        else
            WFormat(line, kLineUnits, u"lvl:%d / param:%d", currentScene + 1, record + 1);
        DrawOverlayLine(data, line, 0.0f, 0.0f, 1.0f);
        return;
    }
    float y = 0.0f;
    for (uint32_t n = 0, column = 0; n < m_nSceneCount; ++n) {
        CGameLevel* level = GetScene(n);
        if (!level)
            continue;
        // Levels are split by index into three even columns, with y restarting at each column's
        // top: with 10 levels, n*3/10 gives 0 for n 0 to 3, 1 for 4 to 6 and 2 for 7 to 9. Skipped
        // null levels still count in this split.
        if (n * kColumns / m_nSceneCount != column) {
            column = n * kColumns / m_nSceneCount;
            y = 0.0f;
        }
        const char16_t* format = n == currentScene ? u"* lvl %d - param %d/%d" : u"lvl %d - param %d/%d";
        const size_t length =
            WFormat(line, kLineUnits, format, n + 1, level->GetCurrentRecord() + 1, level->GetRecordCount());
        // The type name goes after the length WFormat reports, in the room left.
        WFormat(line + length, kLineUnits - length, u"%s", LevelTypeName(level->GetType()));
        // The column's left edge is a fraction of the configured width, for example 0.38 x 1000 =
        // 380.
        y = DrawOverlayLine(data, line, kColumnLefts[column] * data->configuredWidth, y, kListScale);
    }
}
