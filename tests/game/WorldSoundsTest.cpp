/*
 * Tests of the world's sound bank, its music and its scene switching. The fixture writes a.wav,
 * c.wav and the music into a temporary data folder, leaves b.wav absent, builds a three-name bank
 * whose entries are the test engine's sounds, and installs two counting levels. An entry added
 * with AddAudio has state 1. Each ReleaseUnusedSounds sweep moves an unused entry to 2 and then
 * releases it back to 0, while MarkAudio keeps a loaded entry alive. The scene tests count starts,
 * resumes and leaves, and check the saved profile, the widgets' sounds, the hint's glow and the
 * replay of a level's intro sound. TearDown releases the world once per test.
 */
#include "game/GameComponents.h"
#include "game/screens/Stars.h"
#include "game/sounds/KvoMusicManager.h"
#include "game/widgets/Hint.h"
#include "tests/game/GameLoadFixture.h"
#include "tests/game/GameWorldFixture.h"
#include "tests/game/widgets/WidgetFixture.h"
#include "tests/support/LevelTestKit.h"
#include "tests/support/SceneFixture.h"
#include "tools/RawFileWriter.h"

namespace {

// A level counting its leaves, starts and resumes.
class CCountingLevel : public CTestLevel {
public:
    // A jigsaw test level with no records until GiveRecord makes one.
    CCountingLevel(CWorldData* data) : CTestLevel(data, nullptr, 0, kLevelTypeJigsaw) {}
    void OnLeave() override { ++m_nLeaves; }
    Result Start(uint32_t) override { return ++m_nStarts, RES_OK; }
    void Resume() override { ++m_nResumes; }
    // One scene record, starting with the intro sound and no other sound.
    CLevelRecord& GiveRecord(uint16_t introSound)
    {
        // The count is set before AllocRecords so that record 0 exists to be filled.
        m_nRecordCount = 1;
        EXPECT_EQ(AllocRecords(), RES_OK);
        CLevelRecord& record = *GetRecord(0);
        record.introSound = introSound;
        // The popup and every other sound slot are cleared, so the intro sound is the only one the
        // level can ask for.
        record.introPopup.popupId = kNoPopup;
        record.soundId = kNoSound;
        for (CLevelTimedEffect& effect : record.effects)
            effect.soundId = kNoSound;
        return record;
    }
    int m_nLeaves = 0, m_nStarts = 0, m_nResumes = 0;
};

// The world with a test audio engine, a bank of "a.wav" (present), "b.wav" (missing), "c.wav"
// (present) and the music "music.wav", and two counting levels.
class WorldSoundsTest : public GameWorldTest {
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        // Only a.wav and c.wav exist, so loading b.wav fails and logs that it is missing.
        m_dir.Write("data/a.wav", "RIFF");
        m_dir.Write("data/c.wav", "RIFF");
        m_dir.Write("data/sounds/music.wav", "RIFF");
        // Widening one byte per unit keeps the temporary path intact only while it is plain ASCII.
        const std::u16string folder = Wide(m_dir.File("data/"));
        WStrCopy(m_world.GetData()->dataFolder, kMaxPathUnits, folder.c_str());
        // The memory renderer gets a test sound engine, which is the audio engine cast on the next
        // line.
        ASSERT_NE(LoadMemoryRenderer(m_world, kModuleId3DOpenGL, CreateModuleOf<CTestSoundEngine>), nullptr);
        m_engine = static_cast<CTestSoundEngine*>(m_world.GetAudioEngine());
        CGameData& g = Data();
        // The names are joined with '#' and each '#' and the end then become 0, so the 18-unit
        // buffer holds a.wav at 0, b.wav at 6 and c.wav at 12, which are the offsets set below.
        const std::u16string names = u"a.wav#b.wav#c.wav";
        g.m_pSoundNames.reset(new char16_t[names.size() + 1]);
        std::copy(names.begin(), names.end(), g.m_pSoundNames.get());
        g.m_pSoundNames[5] = g.m_pSoundNames[11] = g.m_pSoundNames[17] = 0;
        g.m_pSoundNameOffsets.reset(new uint16_t[3]{0, 6, 12});
        // Every entry has its sound object from the start with state 0; AddAudio does the loading.
        g.m_pSounds.reset(new CSoundBankEntry[3]{
            {m_engine->CreateAudio(0, 0), 0}, {m_engine->CreateAudio(0, 0), 0}, {m_engine->CreateAudio(0, 0), 0}});
        g.m_nSoundCount = 3;
        ASSERT_EQ(m_world.GetLevels().Resize(2, 0), RES_OK);
        for (uint32_t i = 0; i < 2; ++i) {
            m_levels[i] = new CCountingLevel(m_world.GetData());
            // The level list takes ownership, and m_levels keeps plain pointers so the tests can
            // read the counts.
            m_world.GetLevels().SetScene(i, std::unique_ptr<CGameLevel>(m_levels[i]));
        }
        // Profiles are loaded so that a scene switch has a profile to save.
        ASSERT_EQ(m_world.GetProfiles().LoadProfiles(), RES_OK);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_world.Release(), RES_OK);
        GameWorldTest::TearDown();
    }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    CWorldSounds& Sounds() { return m_world.GetSounds(); }
    CTestSound* Sound(uint16_t index) { return static_cast<CTestSound*>(Data().m_pSounds[index].m_pSound); }
    uint32_t State(uint16_t index) { return Data().m_pSounds[index].m_nState; }
    // The world's toolbar, hint and stars, made as its loading makes them, with the catch sound of
    // these bank indexes.
    void GiveWidgets(uint32_t hintSound, uint32_t starSound)
    {
        CPakWriter pak;
        for (const char* name : kWidgetPictures)
            ASSERT_EQ(pak.Add(name, "picture"), RES_OK);
        // Each construction file holds one sound index: the hint's catch sound and the star's.
        ASSERT_EQ(pak.Add("_raw.full.Win32/_menu_hint.raw", RawFileBytes("VadadiDazidev", SoundIndexBody(hintSound))), RES_OK);
        ASSERT_EQ(pak.Add("_raw.full.Win32/_menu_stars.raw", RawFileBytes("VadadiDazidev", SoundIndexBody(starSound))), RES_OK);
        ASSERT_EQ(pak.Write(m_dir.File("game.pak")), RES_OK);
        // The world reads the widgets from this pak through FindPackerEntry.
        ASSERT_EQ(m_world.SetParameters(nullptr, &m_game, nullptr, m_dir.WideFile("game.pak").c_str(), 0,
                                        FindPackerEntry, nullptr),
                  RES_OK);
        RegisterGameComponents(m_world.GetComponentFactory());
        // Both widgets and the stars are made the way the world's loading makes them.
        ASSERT_EQ(m_world.GetComponents().MakeWidgets() + m_world.GetComponents().MakeStars(), RES_OK);
    }

    CTestSoundEngine* m_engine = nullptr;
    CCountingLevel* m_levels[2] = {};
};

} // namespace

TEST_F(WorldSoundsTest, ASoundSurvivesOneSweepAndAMissingOneIsTriedAgain)
{
    // A loop flag of 1 loads the sound looping, at full volume.
    Sounds().AddAudio(0, 1);
    EXPECT_EQ(State(0), 1u);
    EXPECT_EQ(Sound(0)->IsLooping(), 1);
    EXPECT_EQ(Sound(0)->m_fVolume, 1.0f);
    Sounds().ReleaseUnusedSounds();
    EXPECT_EQ(State(0), 2u) << "one sweep survived";
    // A second sweep with no use in between releases the sound and sets its state back to 0.
    Sounds().ReleaseUnusedSounds();
    EXPECT_EQ(State(0), 0u);
    EXPECT_EQ(Sound(0)->m_nReleases, 1);

    // b.wav is missing, so each call tries to load it again and logs again, and its state stays 0.
    Sounds().AddAudio(1, 0);
    Sounds().AddAudio(1, 0);
    EXPECT_EQ(State(1), 0u);
    size_t missing = 0;
    // Each search starts one unit past the last hit, so every log line is counted once.
    for (size_t at = s_log.find(u"b.wav\" is missing"); at != std::u16string::npos; at = s_log.find(u"b.wav\" is missing", at + 1))
        ++missing;
    EXPECT_EQ(missing, 2u) << "retried";
    // Index 3 equals the bank's count and is out of range.
    Sounds().AddAudio(3, 0);  // the count: refused, nothing changes
    // Both states are packed into one number, so 0 means both are unloaded.
    EXPECT_EQ(State(0) * 10 + State(1), 0u);
    Sounds().MarkAudio(0);
    EXPECT_EQ(State(0), 0u) << "an unloaded sound stays unloaded";
    Sounds().AddAudio(0, 0);
    Sounds().MarkAudio(0);  // kept by a level
    // Three sweeps do not release a sound that MarkAudio kept.
    for (int sweep = 0; sweep < 3; ++sweep)
        Sounds().ReleaseUnusedSounds();
    EXPECT_EQ(State(0), 3u);
    EXPECT_TRUE(Sound(0)->m_bLoaded);
    Sounds().AddAudio(0, 0);
    EXPECT_EQ(State(0), 1u) << "used again, swept again";
}

TEST_F(WorldSoundsTest, TheMusicStopsAtZeroPlaysAgainAndOtherwiseOnlyChangesItsVolume)
{
    CWorldComponentFactory factory;
    RegisterGameComponents(factory);
    // A fresh factory with the game components registered supplies the music manager.
    ASSERT_EQ(Sounds().MakeMusicManager(factory, nullptr), RES_OK);
    auto* music = static_cast<CTestSound*>(Sounds().GetMusicManager()->GetSound());
    EXPECT_TRUE(music->IsLooping());
    // Volume 0 stops the music, 0.5 plays it again, and 0.7 only sets the volume.
    for (auto [volume, playing] : {std::pair{0.0f, false}, {0.5f, true}, {0.7f, true}}) {
        Data().m_fMusicVolume = volume;
        Sounds().ApplyMusicVolume();
        EXPECT_EQ(music->m_bPlaying, playing);
        EXPECT_EQ(music->m_fVolume, volume);
    }
    // Stopping and playing again never reloads the music.
    EXPECT_EQ(music->m_nLoads, 1);
}

TEST_F(WorldSoundsTest, TheSceneSwitchResumesTheRunningLevelOrStartsTheQueuedOne)
{
    Data().m_nMode = 0;
    // Level 1 has never run, so it is started, and the profile is saved.
    m_world.SwitchToNextScene(1);
    EXPECT_EQ(m_levels[1]->m_nStarts, 1);
    EXPECT_EQ(m_world.GetCurrentSceneIndex(), 1u);
    EXPECT_TRUE(std::filesystem::exists(SaveFile("profile_normal_full_0.sav"))) << "saved";
    // Going to the scene that is already current does not make the level leave.
    m_world.GoToScene(1);
    EXPECT_EQ(m_levels[1]->m_nLeaves, 0) << "the same level without a record";
    m_world.SwitchToNextScene(1);
    EXPECT_EQ(m_levels[1]->m_nResumes, 1);
    EXPECT_EQ(m_levels[1]->m_nStarts, 1);
    // Reloading makes the running level leave and queues the same scene again.
    m_world.ReloadSceneWithArgument(0);
    EXPECT_EQ(m_levels[1]->m_nLeaves, 1);
    EXPECT_EQ(m_world.GetNextScene(), 1u);

    std::filesystem::remove(SaveFile("profile_normal_full_0.sav"));
    // With the debug keys set, the switch still starts level 0 and clears the scene argument, but
    // no save is written.
    Data().m_bDebugKeys = 1;
    m_world.SwitchToNextScene(0);
    EXPECT_EQ(m_levels[0]->m_nStarts, 1);
    EXPECT_EQ(m_world.GetSceneArgument(), kNoIndex);
    EXPECT_FALSE(std::filesystem::exists(SaveFile("profile_normal_full_0.sav"))) << "not with the developer switch";
}

TEST_F(WorldSoundsTest, TheSceneSwitchKeepsTheWidgetsSoundsAndEndsTheLastScenesGlow)
{
    Data().m_nMode = 0;
    // The hint uses bank entry 0 and the stars use entry 2.
    GiveWidgets(0, 2);
    // A started hint has a glow under way when the scene changes.
    m_world.GetHint()->StartHint({0.0f, 0.0f, 0.0f});
    m_world.SwitchToNextScene(1);
    // Both states are packed: 22 means both sounds are loaded and have survived one sweep.
    EXPECT_EQ(State(0) * 10 + State(2), 22u) << "the hint's and the star's sound loaded, swept once";
    EXPECT_TRUE(Sound(0)->m_bLoaded && Sound(2)->m_bLoaded);
    EXPECT_EQ(m_world.GetHint()->GetGlowState(), kGlowOff) << "a stale glow would swallow the next click";
    m_world.GetHint()->FadeOut();
    EXPECT_EQ(m_world.GetHint()->GetGlowState(), kGlowOff) << "nothing left to fade";

    // At zero sound volume, the next two switches let the widgets' sounds be swept and released.
    Data().m_fSoundVolume = 0.0f;
    m_world.SwitchToNextScene(0);
    m_world.SwitchToNextScene(1);
    EXPECT_EQ(State(0) * 10 + State(2), 0u) << "silent scenes keep no sound";
    EXPECT_EQ(Sound(0)->m_nReleases, 1);
}

TEST_F(WorldSoundsTest, AResumedLevelReplaysItsStartSoundOnlyWhileItsIntroIsToShow)
{
    Data().m_nMode = 0;
    // Level 1 gets one record whose intro sound is bank entry 2.
    CLevelRecord& record = m_levels[1]->GiveRecord(2);
    m_world.SwitchToNextScene(1);
    EXPECT_FALSE(Sound(2)->m_bPlaying) << "a fresh start leaves the intro sound to the scene change";
    m_world.SwitchToNextScene(1);
    EXPECT_EQ(m_levels[1]->m_nResumes, 1);
    EXPECT_TRUE(Sound(2)->m_bPlaying);

    // Stopped here, so any later play would show in m_bPlaying.
    EXPECT_EQ(Sound(2)->Stop(), RES_OK);
    // Three resumes follow, with the intro already shown, with zero volume and with no intro
    // sound; none of them may play the sound.
    record.introPopup.shown = 1;
    m_world.SwitchToNextScene(1);
    record.introPopup.shown = 0;
    Data().m_fSoundVolume = 0.0f;
    m_world.SwitchToNextScene(1);
    record.introSound = kNoSound;
    Data().m_fSoundVolume = 1.0f;
    m_world.SwitchToNextScene(1);
    EXPECT_EQ(m_levels[1]->m_nResumes, 4);
    EXPECT_FALSE(Sound(2)->m_bPlaying) << "not after the intro, not silent, not without a sound";
}
