#include "core/Log.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/Construction.h"

// The game's preparation: the level set of the construction file, then the sound bank.

namespace {

const char16_t kPrepareMissing[] = u"# CVadadiDazidevWorld::OnPrepareGame failed! \"%s\" is missing !!!\n";
const char16_t kSoundNamesFile[] = u"strings/_sounds.ascii.ucs2.raw";

} // namespace

Result CVadadiDazidevWorld::OnPrepareGame()
{
    RandomSeed(m_pData->random, 0);
    if (Failed(m_Levels.Prepare(m_pData, m_p3DEngine.get())))
        return RES_FAIL;
    return m_pAudioEngine && Failed(m_Sounds.MakeSoundBank(OpenRawFile(kSoundNamesFile, false, kPrepareMissing)))
               ? RES_FAIL
               : RES_OK;
}

std::unique_ptr<CStream> CVadadiDazidevWorld::OpenRawFile(const char16_t* path, bool headerCheck,
                                                           const char16_t* missingLine, CPackerFile* pak)
{
    std::unique_ptr<CStream> stream = CheckConstruction(m_pData, path, headerCheck, pak);
    if (!stream)
        LogPrintf(m_pData->logPath, 1, missingLine, path);
    return stream;
}
