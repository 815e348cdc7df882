/*
 * Counts down a time limit in frames at 30 per second and fades the timer in and out through
 * StepSlide. Update subtracts the world's frame factor only while the timer is shown or appearing,
 * and reports kTimerRanOut once the count drops below zero. SetSeconds sets the time and brings
 * the timer into view; Hide fades it out. The saved state is the fade phase, slide state and
 * remaining frames, in that order after the base's data. Drawing formats the whole seconds as
 * mm:ss and centres the text on a point moved by the offset view matrix.
 */
#include "levels/objects/LevelTimer.h"

#include <algorithm>
#include <cmath>

#include "base/WideFormat.h"
#include "core/Math3D.h"
#include "core/Stream.h"
#include "engine3d/Font.h"
#include "game/GameData.h"
#include "game/StreamValues.h"
#include "game/texts/CharsetRemap.h"
#include "levels/SceneFiles.h"
#include "levels/objects/ObjectStreams.h"

namespace {

// Fading in steps by 0.01 per frame-factor unit and fading out by 0.1, so disappearing is ten
// times faster.
constexpr float kAppearStep = 0.01f;
constexpr float kDisappearStep = 0.1f;
constexpr float kSecondsPerFrame = 0.033333335f;
// Moves the text anchor by an eighth of the timer's size on each axis.
constexpr float kAnchorShare = 0.125f;
// Enough room for "mm:ss" and its terminator.
constexpr size_t kTimeUnits = 16;

// The whole seconds of the frames as "mm:ss".
void FormatFrames(float frames, char16_t* out, size_t capacity)
{
    // Cut to whole seconds. Example: 1850 frames times 1/30 is 61.67, which becomes 61 and prints
    // as "01:01".
    const auto seconds = static_cast<uint16_t>(frames * kSecondsPerFrame);
    WFormat(out, capacity, u"%02d:%02d", seconds / 60, seconds % 60);
}

} // namespace

CLevelTimer::CLevelTimer(CWorldData* data, C3DEngine* engine, uint32_t id) : CGameTimer(data, engine, id)
{
    m_nType = kSceneTypeTimer;
}

Result CLevelTimer::LoadFiles()
{
    // The base's files load only after the scene files succeed.
    if (Failed(LoadSceneFiles(*this, u"timer", false)))
        return RES_FAIL;
    return Failed(CGameTimer::LoadFiles()) ? RES_FAIL : RES_OK;
}

Result CLevelTimer::UnloadFiles()
{
    // The base unloads first. The scene files are unloaded even when that fails, and the result
    // fails if either step did.
    const Result scene = CGameTimer::UnloadFiles();
    return Failed(UnloadSceneFiles(*this)) || Failed(scene) ? RES_FAIL : RES_OK;
}

Result CLevelTimer::SaveObjects(CStream* stream)
{
    if (!stream || Failed(CGameTimer::SaveObjects(stream)))
        return RES_FAIL;
    // The write order must match LoadObjects exactly.
    return WriteValue(*stream, m_fPhase) && WriteValue(*stream, m_nSlideState) &&
                   WriteValue(*stream, m_fRemainingFrames)
               ? RES_OK
               : RES_FAIL;
}

Result CLevelTimer::LoadObjects(CStream* stream, uint32_t version)
{
    if (!stream || Failed(CGameTimer::LoadObjects(stream, version)))
        return RES_FAIL;
    // TakeSlideState refuses an out-of-range state, so a corrupt save cannot leave the timer in an
    // unknown state.
    return TakeValue(*stream, m_fPhase) && TakeSlideState(*stream, m_nSlideState) &&
                   TakeValue(*stream, m_fRemainingFrames)
               ? RES_OK
               : RES_FAIL;
}

Result CLevelTimer::LoadDescription(CStream* stream)
{
    if (!stream || Failed(CGameTimer::LoadDescription(stream)))
        return RES_FAIL;
    return TakeValue(*stream, m_vPosition.x) && TakeValue(*stream, m_vPosition.y) &&
                   TakeValue(*stream, m_fValue50) && TakeValue(*stream, m_fSize)
               ? RES_OK
               : RES_FAIL;
}

Result CLevelTimer::Update()
{
    // Without world data the frame count is 0, so neither the fade nor the time moves.
    const float frames = m_pWorldData ? static_cast<float>(m_pWorldData->frameFactor) : 0.0f;
    m_fAlpha = StepSlide(m_nSlideState, m_fPhase, frames * kAppearStep, frames * kDisappearStep);
    // While hidden or disappearing, the time stands still.
    if (m_nSlideState != kTimerShown && m_nSlideState != kTimerAppearing)
        return RES_OK;
    m_fRemainingFrames -= frames;
    // Landing on 0.0 is the last counted frame; the time runs out below it.
    if (m_fRemainingFrames >= 0.0f)
        return RES_OK;
    // Clamped to 0 so the display reads 00:00. While the timer is still shown, each later Update
    // with a positive frame factor reports the run-out again.
    m_fRemainingFrames = 0.0f;
    return kTimerRanOut;
}

void CLevelTimer::FormatTime(char16_t* out, size_t capacity) const
{
    FormatFrames(m_fRemainingFrames, out, capacity);
}

void CLevelTimer::DrawText()
{
    DrawFrames(m_fRemainingFrames);
}

void CLevelTimer::DrawSeconds(float seconds)
{
    // Seconds become frames, so both draw paths share FormatFrames.
    DrawFrames(seconds * kFramesPerSecond);
}

void CLevelTimer::DrawFrames(float frames)
{
    CGameData* game = m_pWorldData ? m_pWorldData->gameData : nullptr;
    // A main font and the math helper are both required; without either, nothing is drawn.
    if (!game || !game->m_pMainFont || !m_pWorldData->math)
        return;
    char16_t text[kTimeUnits];
    FormatFrames(frames, text, kTimeUnits);
    // The digits and colon are remapped only in charset mode.
    if (IsCharsetMode(*game))
        ApplyCharsetRemap(text, m_pWorldData);
    const float shift = m_fSize * kAnchorShare;
    const Vector3 anchor{m_vPosition.x + shift, m_vPosition.y + shift, m_vPosition.z + shift};
    Vector3 place{};
    m_pWorldData->math->TransformPoint(&place, &anchor, &game->m_matOffsetView);
    const CTextStyles& styles = game->m_TextStyles;
    Vector3 out{};
    // The text is centred on the transformed point in both axes, at the timer's text size and in
    // the faded colour.
    game->m_pMainFont->HitTestText(&out, text, &place, kTextCenterX | kTextCenterY, GetTextColour(),
                                   styles.m_TimerSize[0], styles.m_TimerSize[1], nullptr, nullptr, 0);
}

uint32_t CLevelTimer::GetTextColour() const
{
    const CGameData* game = m_pWorldData ? m_pWorldData->gameData : nullptr;
    const uint32_t colour = game ? game->m_TextStyles.m_GameColors[0] : 0xFFFFFFFFu;
    // The alpha never drops below 1, even at full fade. Example: m_fAlpha 0.5 gives 127.
    const uint32_t alpha = std::max(1u, static_cast<uint32_t>(m_fAlpha * 255.0f));
    // Replaces the colour's top byte with the fade alpha.
    return (colour & 0x00FFFFFFu) | alpha << 24;
}

void CLevelTimer::SetSeconds(float seconds)
{
    // Replaces the time. Only a hidden or disappearing timer is switched to appearing; a shown one
    // keeps its state.
    m_fRemainingFrames = seconds * kFramesPerSecond;
    if (m_nSlideState == kTimerHidden || m_nSlideState == kTimerDisappearing)
        m_nSlideState = kTimerAppearing;
}

void CLevelTimer::AddSeconds(float seconds)
{
    // Adds time without touching visibility; a negative value shortens the count.
    m_fRemainingFrames += seconds * kFramesPerSecond;
}

void CLevelTimer::Hide()
{
    // Only a shown or appearing timer starts to disappear.
    if (m_nSlideState == kTimerShown || m_nSlideState == kTimerAppearing)
        m_nSlideState = kTimerDisappearing;
}
