/*
 * Fills the world's data block with the parameter readers and lookups, copies the log path, then
 * opens the main pak when both a path and a lookup are given, recording the error on failure.
 */
#include "world/WorldParameters.h"

#include "core/Log.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/WorldData.h"

Result SetWorldParameters(CWorldData* data, CParamsReader* engineParams, CParamsReader* gameParams,
                          MemoryLookup memoryLookup, const char16_t* pakPath, uint32_t pakStartOffset,
                          PackerLookup pakLookup, const char16_t* logPath)
{
    if (!data)
        return RES_FAIL;
    data->engineParams = engineParams;
    data->gameParams = gameParams;
    data->memoryLookup = memoryLookup;
    data->pakLookup = pakLookup;
    // Copied before the pak opens, since the open and the failure log both write to this path.
    if (logPath)
        WStrCopy(data->logPath, kMaxPathUnits, logPath);
    // Without either one, no pak is opened, and this still succeeds.
    if (!pakPath || !pakLookup)
        return RES_OK;

    if (Succeeded(OpenPackerFile(&data->pak, pakPath, pakStartOffset, data->logPath)))
        return RES_OK;
    LogPrintf(data->logPath, 1, u"# CWorld::SetParameters failed! (\"%s\")\n", pakPath);
    WFormat(data->errorDetail, kMaxPathUnits, u"Missing file: %s", pakPath);
    data->lastError = RES_PAK_NOT_OPENED;
    return RES_PAK_NOT_OPENED;
}
