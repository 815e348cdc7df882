/*
 * Checks how the credits, legal and more-games texts are assembled from language tables in the
 * main and external paks. It runs across three font types. Table() writes a language table into
 * the pak files, and Open() builds the paks and the world. The loaders fill the scroll that
 * GetScroll() exposes.
 */
#include "tests/game/StringsFixture.h"

namespace {

using CreditTextsTest = StringsTest;

TEST_P(CreditTextsTest, CreditsEndWithTheTitleTheCommonsAndTheFirstString)
{
    Table("en", ".credits_main", {u"Made by", u"us"});
    // A single string of kCreditTextUnits units is longer than the loader accepts. It is also
    // copied into the external pak, so both paks hold it.
    const std::string tooLong = Table("fr", ".credits_main", {std::u16string(kCreditTextUnits, u'a')});
    m_external[tooLong] = m_files[tooLong];
    Open();
    // English is only in the main pak, so the credits come from there.
    ASSERT_EQ(m_world.GetTexts().LoadCredits(0), RES_OK) << "not in the external pak: from the main pak";
    EXPECT_EQ(std::u16string(m_world.GetTexts().GetScroll().m_pText.get()),
              Code(u"Made by\nus") + u"MISSING STRING !!!\nMISSING COMMONS STRING !!!\nMISSING STRING !!!\n");
    EXPECT_GT(m_world.GetTexts().GetScroll().m_fHeight, 4 * kFixtureScale);
    EXPECT_EQ(m_world.GetTexts().GetScroll().m_fOffset, 768.0f) << "starts below the screen";
    Table("en", "", {u"zero", u"Title"}, true);
    Table("en", ".commons", {u"common"}, true);
    Open();
    ASSERT_EQ(m_world.GetTexts().LoadLanguage(0) + m_world.GetTexts().LoadCredits(0), RES_OK);
    // The credits are followed by string 1 of the main table, then the first commons string, then
    // string 0 of the main table.
    EXPECT_EQ(std::u16string(m_world.GetTexts().GetScroll().m_pText.get()), Code(u"Made by\nusTitle\ncommon\nzero\n"));
    s_log.clear();
    EXPECT_EQ(m_world.GetTexts().LoadCredits(1), RES_FAIL);
    const std::u16string tooBig =
        u"# CVadadiDazidevWorld::OnWhoisTextEx failed! \"" + Utf8ToUtf16(tooLong) + u"\" is too big !!!\n";
    // The external pak is tried first and then the main pak, so the too-big message is logged
    // twice.
    EXPECT_EQ(s_log, tooBig + tooBig) << "the external pak, then the main pak";
}

TEST_P(CreditTextsTest, LegalLinksKeepTheirTextAndMoreGamesAreTableOne)
{
    Table("en", ".copyrights", {u"Plain|text", u"@http://a.example/|x"});
    Table("en", ".moregames", {u"Game A", u"Game B"});
    Open();
    ASSERT_EQ(m_world.GetTexts().Load_Legals(0), RES_OK);
    ASSERT_EQ(m_world.GetTexts().GetScroll().m_Legals.size(), 2u);
    const CLegalItem& plain = *m_world.GetTexts().GetScroll().m_Legals[0];
    const CLegalItem& link = *m_world.GetTexts().GetScroll().m_Legals[1];
    // The '@' marks an item as a link. Here plain is 0 and link is 1, which gives 0 * 10 + 1 = 1.
    EXPECT_EQ(plain.m_bMarked * 10 + link.m_bMarked, 1);
    // The stored text drops the '@', and each '|' becomes a line break.
    EXPECT_EQ(std::u16string(plain.m_szWrapped) + plain.m_szRaw + u"/" + link.m_szRaw,
              Code(u"Plain\ntext") + u"/" + Code(u"http://a.example/\nx"));
    // The scroll height is the sum of the heights of the two items.
    EXPECT_FLOAT_EQ(m_world.GetTexts().GetScroll().m_fHeight, plain.m_Size.y + link.m_Size.y);
    ASSERT_EQ(m_world.GetTexts().Load_MoreGames(0), RES_OK);
    // String 1 of the more-games table is the second entry. There is no third entry, so index 2
    // reads as missing.
    EXPECT_EQ(String(1, kMoreGamesTable) + String(2, kMoreGamesTable), Code(u"Game B") + kMissingString);
    EXPECT_EQ(m_world.GetTexts().Load_MoreGames(1), RES_FAIL);
    // Loading language 1 fails, but the earlier table is freed first, so even index 0 is missing.
    EXPECT_EQ(String(0, kMoreGamesTable), kMissingString) << "freed first";
}

INSTANTIATE_TEST_SUITE_P(FontTypes, CreditTextsTest, ::testing::Values(0u, 1u, 2u));

} // namespace
