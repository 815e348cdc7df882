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
    if (!m_pAudioEngine)
        return RES_OK;
    std::unique_ptr<CStream> names = OpenConstruction(m_pData, kSoundNamesFile, false, kPrepareMissing);
    return Failed(m_Sounds.MakeSoundBank(std::move(names))) ? RES_FAIL : RES_OK;
}
