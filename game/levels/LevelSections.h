#pragma once
#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "game/saves/ProfileSection.h"

class CLevelHost;
class CLevelSet;
class CProfileFiles;
class CStream;

// The profile sections of the level set: the timer's, the tooltips', the levels' and the
// current scene's.
class CLevelSections {
public:
    // The host names the current level.
    CLevelSections(CLevelSet& levels, const CLevelHost& host) : m_levels(levels), m_host(host) {}

    // The four sections become the profile files' (the program registers them, with the level
    // makers).
    void Register(CProfileFiles& profiles);

private:
    Result SaveTimer(CStream& stream);
    Result LoadTimer(CStream& stream, uint16_t version);
    Result SaveTooltips(CStream& stream);
    Result LoadTooltips(CStream& stream, uint16_t version);
    Result SaveLevels(CStream& stream);
    Result LoadLevels(CStream& stream, uint16_t version);
    // The current level's progress, then each tooltip's (their results are not looked at); a
    // hidden-object level's effects re-arm after reading.
    Result SaveScene(CStream& stream);
    Result LoadScene(CStream& stream, uint16_t version);

    static constexpr uint32_t kSectionCount = 4;
    CLevelSet& m_levels;
    const CLevelHost& m_host;
    std::unique_ptr<CProfileSection> m_pSections[kSectionCount];
};
