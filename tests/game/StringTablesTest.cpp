/*
 * Tests language loading against string tables that the StringsTest fixture writes into paks, once
 * for each of three font types. The tests check that common strings follow the main table and that
 * the host title follows the language. They check that a language change reloads the current
 * menu's and the labels' files, and that a damaged or missing table leaves the earlier language
 * loaded. They also check how the language is chosen from the forced choice, the system locale or
 * the first available one. A last test maps locale variables to language indexes.
 */
#include "game/screens/ScreenLayeredMenu.h"
#include "game/texts/SystemLanguage.h"
#include "platform/win32/Win32System.h"
#include "tests/game/StringsFixture.h"

namespace {

// The host callback below is a captureless lambda, so the world it reads and the title it writes
// are reached through these globals.
CVadadiDazidevWorld* g_world;
std::u16string g_title;

class StringTablesTest : public StringsTest {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        m_en = Table("en", "", {u"zero", u"tite", u"abc"});  // "abc" at unit 10
        Table("en", ".commons", {u"c0", u"c1"});
        m_fr = Table("fr", "", {u"nul", u"Titre"});
        m_frCommons = Table("fr", ".commons", {u"commun"});
    }
    std::string m_en, m_fr, m_frCommons;
};

TEST_P(StringTablesTest, CommonsFollowTheMainTableAndTheTitleFollowsTheLanguage)
{
    Open();
    g_world = &m_world;
    m_world.SetHostEventCallback([](uint32_t event, WindowHandle) {
        char16_t text[kTitleUnits];
        if (event == kHostEventLanguage && Succeeded(g_world->GetTitle(u"Kvo Adventure", u"", text, kTitleUnits)))
            g_title = text;
        return RES_OK;
    });
    ASSERT_EQ(m_world.GetTexts().LoadLanguage(0), RES_OK);
    // The three values are packed into digits: 1452 is offset 14 at index 3, 5 strings (three main
    // and two commons) and 2 commons.
    EXPECT_EQ(Data().m_GameStrings.m_pOffsets[3] * 100 + Data().m_GameStrings.m_nCount * 10 + Data().m_nCommonsCount,
              1452u);
    // The two commons come right after the main table's three strings, at indexes 3 and 4.
    EXPECT_EQ(String(3) + String(4) + g_title, Code(u"c0c1") + u"tite");
    EXPECT_EQ(String(5), kMissingString);
    EXPECT_EQ(CPopupText::GetString(5, 2, m_world.GetData()), nullptr);
    ASSERT_EQ(m_world.GetTexts().LoadLanguage(1), RES_OK);
    EXPECT_EQ(g_title, u"Titre");
}

// Counts the loads and unloads of its files.
template <class Base>
class CCountedFiles : public Base {
public:
    using Base::Base;
    // Each override counts its call and then delegates to the CSceneObject version.
    Result LoadFiles() override
    {
        ++m_loads;
        return CSceneObject::LoadFiles();
    }
    Result UnloadFiles() override
    {
        ++m_unloads;
        return CSceneObject::UnloadFiles();
    }
    int m_loads = 0, m_unloads = 0;
};

// The shown layered menu's pictures and the labels follow the language.
TEST_P(StringTablesTest, ALanguageChangeLoadsTheShownMenuAndTheLabelsAgain)
{
    Open();
    CCountedFiles<CScreenLayeredMenu> shown(m_world.GetData(), m_engine, 0);
    auto* labels = new CCountedFiles<CSceneObject3D>(m_world.GetData(), m_engine, 0);
    m_world.GetLevels().SetLabelsObject(std::unique_ptr<CSceneObject3D>(labels));
    // The qualified call goes straight to CSceneObject, bypassing the counting override, so these
    // first loads are not counted.
    for (CSceneObject* object : {static_cast<CSceneObject*>(&shown), static_cast<CSceneObject*>(labels)})
        ASSERT_EQ(object->CSceneObject::LoadFiles(), RES_OK);
    m_world.GetComponents().SetCurrentMenu(&shown);
    ASSERT_EQ(m_world.GetTexts().LoadLanguage(1), RES_OK);
    // The current menu is cleared again because shown is a local that is destroyed at the end of
    // the test.
    m_world.GetComponents().SetCurrentMenu(nullptr);
    // 11 is one unload and one load made by the language change.
    EXPECT_EQ(shown.m_unloads * 10 + shown.m_loads, 11);
    EXPECT_EQ(labels->m_unloads * 10 + labels->m_loads, 11);
    EXPECT_TRUE(shown.IsLoaded() && labels->IsLoaded());
}

TEST_P(StringTablesTest, ADamagedLanguageLeavesThePreviousOneInForce)
{
    // Copies of the good French files, restored at the end of each round so that only one file is
    // damaged at a time.
    const std::string fr = m_files[m_fr], commons = m_files[m_frCommons];
    std::string endsBeforeU = StringFileBytes({Code(u"a"), Code(u"b"), Code(u"x")});
    endsBeforeU[6] = 2;  // two strings, the last ending before U
    endsBeforeU.resize(endsBeforeU.size() - 2);
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {m_frCommons, ""}, {m_frCommons, commons.substr(0, commons.size() - 1)},
             {m_frCommons, '\x01' + commons.substr(1)}, {m_fr, fr.substr(0, fr.size() - 2) + "\x0F\x01"},
             {m_fr, endsBeforeU}, {m_fr, StringFileBytes({})}}) {
        m_files[name] = bytes;
        // An empty body stands for a missing file, so the entry is removed from the pak.
        if (bytes.empty())
            m_files.erase(name);
        Open();
        ASSERT_EQ(m_world.GetTexts().LoadLanguage(0), RES_OK);
        const char16_t* units = Data().m_GameStrings.m_pUnits.get();
        EXPECT_EQ(m_world.GetTexts().LoadLanguage(1), RES_FAIL) << name << " " << bytes.size();
        // The same units pointer shows that the loaded English strings were kept, not replaced.
        EXPECT_EQ(Data().m_GameStrings.m_pUnits.get(), units);
        // 5 is language 0 with five strings: the three English strings plus two commons.
        EXPECT_EQ(Data().m_nLanguage * 100 + Data().m_GameStrings.m_nCount, 5u);
        m_files[m_fr] = fr;
        m_files[m_frCommons] = commons;
    }
    EXPECT_EQ(m_world.GetTexts().LoadLanguage(kLanguageNone), RES_FAIL);
}

TEST_P(StringTablesTest, TheLanguageIsTheChosenTheSystemsOrTheFirstAvailable)
{
    Table("de", "", {u"null", u"Titel"});
    const std::string german = Table("de", ".commons", {u"c"});
    ScopedEnv locale("LC_ALL", "de_AT.UTF-8");
    // Each row is the chosen language, the language expected after choosing, and the expected
    // count of available languages.
    for (auto [chosen, loaded, languages] : std::vector<std::array<uint32_t, 3>>{
             {1, 1, 3}, {5, 3, 3}, {kLanguageNone, 3, 3}, {4, 0, 2}, {4, 3, 0}}) {
        // The removals are never undone, so each row also runs without the files removed by the
        // rows before it.
        if (languages < 3)
            m_files.erase(german);
        for (const std::string& name : {m_en, m_fr})
            m_files.erase(languages ? "" : name);
        Open();
        // Only the languages found by the scan matter here, so its result is ignored.
        IgnoreResult(m_world.GetTexts().ScanLanguages());
        Data().m_nLanguage = chosen;
        Data().m_bLanguageForced = 1;
        EXPECT_EQ(m_world.GetTexts().ChooseLanguage(), languages ? RES_OK : RES_FAIL);
        // The forced flag is expected to stay set only when the chosen language is the one loaded;
        // {5, 3, 3} falls back to the system language 3 and clears it.
        EXPECT_EQ(Data().m_nLanguage * 10 + Data().m_bLanguageForced, loaded * 10 + (chosen == loaded));
        EXPECT_EQ(Data().m_nLanguageCount, languages);
    }
    EXPECT_NE(s_log.find(u"# CVadadiDazidevWorld::Load failed! OnLanguage error\n"), std::u16string::npos);
}

// Each test above runs once for each of the font types 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(FontTypes, StringTablesTest, ::testing::Values(0u, 1u, 2u));

TEST(SystemLanguageTest, LocalesGiveTheGamesLanguages)
{
    for (const auto& [locale, language] : std::vector<std::pair<const char*, uint32_t>>{
             {"fr_CA.UTF-8", 1}, {"de_AT", 3}, {"es_MX", 2}, {"es_US", 0}, {"zh_TW", 6}, {"zh_MO", 0},
             {"pt_BR", 10}, {"sv_FI", 11}, {"nl_BE", 0}, {"C", 0}}) {
        // The locale is set only for this round and restored when the ScopedEnv goes out of scope.
        ScopedEnv all("LC_ALL", locale);
        EXPECT_EQ(GetSystemLanguage(), language) << locale;
        EXPECT_TRUE(language != 1 || GetSystemDefaultLangID() == 3084);
    }
}

} // namespace
