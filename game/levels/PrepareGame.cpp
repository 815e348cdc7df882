#include <new>

#include "core/Log.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/Construction.h"
#include "game/sounds/SoundNames.h"
#include "modules/AudioEngine.h"

// The game's preparation: the level set of the construction file, then the sound bank.

namespace {

const char16_t kPrepareMissing[] = u"# CVadadiDazidevWorld::OnPrepareGame failed! \"%s\" is missing !!!\n";
const char16_t kSoundNamesFile[] = u"strings/_sounds.ascii.ucs2.raw";

template <typename T>
std::unique_ptr<T[]> NewArray(uint32_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count ? count : 1]());
}

} // namespace

Result CVadadiDazidevWorld::OnPrepareGame()
{
    RandomSeed(m_pData->random, 0);
    if (Failed(m_Levels.Prepare(m_pData, m_p3DEngine.get())))
        return RES_FAIL;
    return m_pAudioEngine && Failed(MakeSoundBank()) ? RES_FAIL : RES_OK;
}

std::unique_ptr<CStream> CVadadiDazidevWorld::OpenRawFile(const char16_t* path, bool headerCheck,
                                                           const char16_t* missingLine, CPackerFile* pak)
{
    std::unique_ptr<CStream> stream = CheckConstruction(m_pData, path, headerCheck, pak);
    if (!stream)
        LogPrintf(m_pData->logPath, 1, missingLine, path);
    return stream;
}

// The sound-name table, then one empty sound of the audio engine per name.
Result CVadadiDazidevWorld::MakeSoundBank()
{
    std::unique_ptr<CStream> stream = OpenRawFile(kSoundNamesFile, false, kPrepareMissing);
    CSoundNames names;
    if (!stream || Failed(ReadSoundNames(*stream, names)))
        return RES_FAIL;
    IgnoreResult(stream->Close());
    std::unique_ptr<CSoundBankEntry[]> bank = NewArray<CSoundBankEntry>(names.count);
    if (!bank)
        return RES_OUT_OF_MEMORY;
    m_GameData.m_pSoundNames = std::move(names.units);
    m_GameData.m_pSoundNameOffsets = std::move(names.offsets);
    m_GameData.m_pSounds = std::move(bank);
    m_GameData.m_nSoundCount = names.count;
    for (uint16_t i = 0; i < names.count; ++i) {
        m_GameData.m_pSounds[i].m_nState = 0;
        m_GameData.m_pSounds[i].m_pSound = m_pAudioEngine->CreateAudio(0, 0);
        if (!m_GameData.m_pSounds[i].m_pSound)
            return RES_FAIL;
    }
    return RES_OK;
}
