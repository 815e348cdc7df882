/*
 * Holds what the levels share for their hidden stars. Load reads the star width and builds one
 * textured square, ReadConstruction takes the catch-sound index, and the two play methods sound
 * it, either straight from the game's loaded sounds or by readying it in the world's sound bank.
 */
#include "game/screens/Stars.h"

#include <cmath>

#include "core/ParamsReader.h"
#include "core/Stream.h"
#include "core/WorldData.h"
#include "engine3d/AutoLoad.h"
#include "engine3d/Engine.h"
#include "engine3d/Object.h"
#include "game/GameData.h"
#include "game/StreamValues.h"
#include "game/sounds/SoundBank.h"
#include "game/widgets/ScreenQuads.h"
#include "modules/Audio.h"
#include "world/World.h"

CStars::CStars(CWorldData* data, C3DEngine* engine) : m_pData(data), m_pEngine(engine) {}

Result CStars::Load()
{
    if (!m_pData || !m_pData->gameParams)
        return RES_FAIL;
    // With the default width of 32, the half width is 16 and the half diagonal is 16 × √2 ≈ 22.63.
    m_fHalfWidth = static_cast<float>(m_pData->gameParams->GetFloat(u"STARS", u"STARS_WIDTH", 32.0f)) * 0.5f;
    m_fHalfDiagonal = std::sqrt(2.0f * m_fHalfWidth * m_fHalfWidth);
    const float h = m_fHalfWidth;
    // Texture coordinates u 0 to 0.5 and v 0.5 to 1 pick one quarter of the texture for the whole
    // square.
    const CScreenQuad sprite = {{{-h, h}, {h, h}, {-h, -h}, {h, -h}},
                                {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {0.5f, 1.0f}}};
    m_pSprite = MakeQuadObject(m_pEngine, &sprite, 1);
    if (!m_pSprite)
        return RES_FAIL;
    return AutoLoad3DObjectTextureFromParam(kSourcePacker, m_pSprite, kGameTextureFlags, kGameTextureParameter, 0,
                                            u"STARS", u"STARS_TEXTURE_FILE_NAME", u"stars.png", m_pData->gameParams,
                                            m_pData);
}

Result CStars::Release()
{
    return ReleaseQuadObject(m_pEngine, m_pSprite);
}

Result CStars::ReadConstruction(CStream* stream)
{
    // Only the low 16 bits are kept, so 0x00010005 becomes 5; on a short read the sound stays
    // unchanged.
    return stream && ReadField<uint32_t>(*stream, [this](uint32_t sound) { m_nClickSound = sound & 0xFFFF; })
               ? RES_OK
               : RES_FAIL;
}

void CStars::PlayClickSound()
{
    const CGameData* game = m_pData ? m_pData->gameData : nullptr;
    // A zero sound volume or an index at or past m_nSoundCount plays nothing.
    if (!game || !m_pData->world || !m_pData->world->GetAudioEngine() || m_nClickSound == kNoSound ||
        game->m_fSoundVolume == 0.0f || m_nClickSound >= game->m_nSoundCount)
        return;
    if (CAudio* sound = game->m_pSounds[m_nClickSound].m_pSound)
        IgnoreResult(sound->Play());
}

void CStars::PlaySound()
{
    // The sound goes in with loop 0; the bank loads it on demand.
    if (CSoundBank* bank = SoundBankOf(m_pData); bank && m_nClickSound != kNoSound)
        bank->AddAudio(m_nClickSound, 0);
}
