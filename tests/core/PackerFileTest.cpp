/*
 * Tests FindPackerEntry over chains of pak entries, built either by CPakWriter or by concatenating
 * PakEntryBytes. PakTestFile wraps those bytes in an open CPackerFile record. After a hit, the
 * record holds foundSize and foundName and the file stands at the entry's data, so ReadHere reads
 * it. The tests also cover the fixed output of ScramblePakName, and how SetWorldParameters stores
 * its arguments in CWorldData and opens the main pak, including the error and log line for a
 * missing file.
 */
#include "core/PackerFile.h"
#include "base/FileSystem.h"
#include "core/ParamsReader.h"
#include "base/WideString.h"
#include "core/WorldData.h"
#include "world/WorldParameters.h"
#include "tests/support/PakTestFile.h"
#include "tools/PakWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An EXPECT inside this helper reports a failed Add in whichever test calls it.
std::string TwoEntryPak()
{
    CPakWriter writer;
    EXPECT_EQ(writer.Add("Data/Room.PNG", "png"), RES_OK);
    EXPECT_EQ(writer.Add("readme.txt", "hello"), RES_OK);
    return writer.Bytes();
}

TEST(PackerFile, FindsAnEntryInAnyLetterCaseAndStandsAtItsData)
{
    PakTestFile pak(TwoEntryPak());
    ASSERT_NE(pak.Record()->file, nullptr);
    // The lowercase name finds "Data/Room.PNG". foundName holds the wanted name as given, not the
    // stored case, and foundSize 3 is the length of "png".
    ASSERT_EQ(FindPackerEntry(u"data/room.png", pak.Record()), RES_OK);
    EXPECT_EQ(pak.Record()->foundSize, 3u);
    EXPECT_EQ(std::u16string(pak.Record()->foundName), u"data/room.png");
    EXPECT_EQ(pak.ReadHere(3), "png");

    ASSERT_EQ(FindPackerEntry(u"README.TXT", pak.Record()), RES_OK);
    EXPECT_EQ(pak.ReadHere(5), "hello");
    ASSERT_EQ(FindPackerEntry(u"Data/Room.PNG", pak.Record()), RES_OK) << "every lookup starts from the chain's start";
    EXPECT_EQ(pak.ReadHere(3), "png");
}

TEST(PackerFile, WantedNameIsAPrefixAndTheEarlierEntryWins)
{
    // "ab" matches "abcd.png" because the wanted name is compared as a prefix of stored names, and
    // the first entry is checked first. "X" finds "x" regardless of case.
    PakTestFile pak(PakEntryBytes("abcd.png", "first") + PakEntryBytes("ab", "second") + PakEntryBytes("x", "third"));
    ASSERT_EQ(FindPackerEntry(u"ab", pak.Record()), RES_OK);
    EXPECT_EQ(pak.ReadHere(5), "first");
    ASSERT_EQ(FindPackerEntry(u"X", pak.Record()), RES_OK);
    EXPECT_EQ(pak.ReadHere(5), "third");
    EXPECT_EQ(FindPackerEntry(u"abcd.png.bak", pak.Record()), RES_FAIL) << "longer than every stored name";
}

TEST(PackerFile, NotFoundCasesFailWithoutTouchingTheRecord)
{
    PakTestFile pak(TwoEntryPak());
    // This hit sets the record to readme's values; the five failures below must leave foundSize at
    // 5 and foundName at "readme".
    ASSERT_EQ(FindPackerEntry(u"readme", pak.Record()), RES_OK);
    EXPECT_EQ(FindPackerEntry(u"missing.txt", pak.Record()), RES_FAIL);
    EXPECT_EQ(FindPackerEntry(u"", pak.Record()), RES_FAIL);
    EXPECT_EQ(FindPackerEntry(nullptr, pak.Record()), RES_FAIL);
    // A name one character over kPakMaxWantedName is refused, as is a null record.
    EXPECT_EQ(FindPackerEntry(std::u16string(kPakMaxWantedName + 1, u'a').c_str(), pak.Record()), RES_FAIL);
    EXPECT_EQ(FindPackerEntry(u"readme", nullptr), RES_FAIL);
    EXPECT_EQ(pak.Record()->foundSize, 5u);
    EXPECT_EQ(std::u16string(pak.Record()->foundName), u"readme");

    // A value-initialised record has no file, and an empty pak has no entries; both fail.
    CPackerFile closed{};
    EXPECT_EQ(FindPackerEntry(u"readme", &closed), RES_FAIL);
    PakTestFile empty("");
    EXPECT_EQ(FindPackerEntry(u"readme", empty.Record()), RES_FAIL);
}

TEST(PackerFile, EmptyEntryIsFound)
{
    // With zero bytes of data, the next entry's header follows at once and must still be found.
    PakTestFile pak(PakEntryBytes("empty.txt", "") + PakEntryBytes("next.txt", "n"));
    ASSERT_EQ(FindPackerEntry(u"empty.txt", pak.Record()), RES_OK);
    EXPECT_EQ(pak.Record()->foundSize, 0u);
    ASSERT_EQ(FindPackerEntry(u"next.txt", pak.Record()), RES_OK);
    EXPECT_EQ(pak.ReadHere(1), "n");
}

TEST(PackerFile, TruncatedAndCorruptChainsFail)
{
    std::string whole = TwoEntryPak();
    // Dropping the last two bytes cuts readme's data from "hello" to "hel", while the first entry
    // stays whole and is found.
    PakTestFile cutData(whole.substr(0, whole.size() - 2));
    EXPECT_EQ(FindPackerEntry(u"Data/Room.PNG", cutData.Record()), RES_OK);
    EXPECT_EQ(FindPackerEntry(u"readme.txt", cutData.Record()), RES_FAIL) << "its data runs past the end";

    std::string firstEntry = PakEntryBytes("Data/Room.PNG", "png");
    // Keeps the first entry whole but only 12 bytes of the second; six bytes alone are too few for
    // the first entry.
    PakTestFile cutName(firstEntry + whole.substr(firstEntry.size(), 12));
    EXPECT_EQ(FindPackerEntry(u"readme.txt", cutName.Record()), RES_FAIL);
    PakTestFile cutHeader(whole.substr(0, 6));
    EXPECT_EQ(FindPackerEntry(u"Data", cutHeader.Record()), RES_FAIL);

    // Given "data past the end" below, where 4 is the length of "next", the first number is the
    // data size and the second the name length; values near the 32-bit limit must still fail.
    PakTestFile hugeSize(PakEntryBytes(0xFFFFFFFFu, 4, "huge", "tiny"));
    EXPECT_EQ(FindPackerEntry(u"huge", hugeSize.Record()), RES_FAIL);
    PakTestFile hugeName(PakEntryBytes(1, 0xFFFFFFF0u, "n", "d"));
    EXPECT_EQ(FindPackerEntry(u"n", hugeName.Record()), RES_FAIL);
}

// Damage ends the entry table where it begins: what stands before it is found, nothing after
// it, and the log says where and why.
TEST(PackerFile, DamageEndsTheTableAndIsLogged)
{
    // tail is appended after the two sound entries; logged is the reason the log must contain.
    struct Case {
        const char* what;
        std::string tail;
        const char* logged;  // null: no damage
    };
    const std::string sound = TwoEntryPak();
    // Fifteen empty headers followed by an entry are not damage and "next" is found, but 64 KiB of
    // zeros counts as a run of empty entries.
    const Case cases[] = {
        {"zeros appended", std::string(1 << 16, '\0'), "(a run of empty entries)"},
        {"a few empty entries", std::string(15 * kPakEntryHeaderBytes, '\0') + PakEntryBytes("next", "n"), nullptr},
        {"a header cut short", std::string(5, '\x01'), "(an entry runs past the end of the file)"},
        {"data past the end", PakEntryBytes(1000, 4, "next", "n"), "(an entry runs past the end of the file)"},
        {"a name past the end", PakEntryBytes(1, 0xFFFFFFF0u, "next", "n"), "(an entry runs past the end of the file)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::u16string log = dir.WideFile("App.log");
        // The arguments are the bytes, a start offset of 0 and the log path. A fresh TempDir per
        // case gives each case an empty log.
        PakTestFile pak(sound + c.tail, 0, log.c_str());
        ASSERT_EQ(FindPackerEntry(u"readme.txt", pak.Record()), RES_OK) << c.what;
        EXPECT_EQ(pak.ReadHere(5), "hello") << c.what;
        // "next" is found exactly when the case expects no damage.
        EXPECT_EQ(FindPackerEntry(u"next", pak.Record()) == RES_OK, c.logged == nullptr) << c.what;
        const std::string written = TempDir::Read(dir.File("App.log"));
        if (!c.logged) {
            EXPECT_EQ(written, "") << c.what;
            continue;
        }
        // The damage is reported at sound.size(), the offset where the appended tail begins.
        EXPECT_NE(written.find("is damaged at byte " + std::to_string(sound.size()) + " " + c.logged), std::string::npos)
            << c.what << ": " << written;
    }
}

TEST(PackerFile, OverlongStoredNameIsSkippedBySize)
{
    // The overlong name of 'a's has "aaa" as a prefix, yet the lookup returns the later entry: the
    // overlong entry is passed over using its sizes and never matched.
    std::string longName(kPakMaxStoredName + 1, 'a');
    PakTestFile pak(PakEntryBytes(longName, "long") + PakEntryBytes("aaa", "short"));
    ASSERT_EQ(FindPackerEntry(u"aaa", pak.Record()), RES_OK);
    EXPECT_EQ(pak.ReadHere(5), "short");
}

TEST(PackerFile, ChainBeginsAtTheStartOffset)
{
    // The chain starts after 16 filler bytes, at the start offset given to PakTestFile.
    PakTestFile pak(std::string(16, '\x7f') + TwoEntryPak(), 16);
    ASSERT_EQ(FindPackerEntry(u"readme.txt", pak.Record()), RES_OK);
    EXPECT_EQ(pak.ReadHere(5), "hello");
}

TEST(PackerFile, ScramblingUsesTheKeyBytesLeastSignificantFirst)
{
    // Six zero bytes are scrambled in place and compared byte for byte with a fixed expected
    // sequence.
    uint8_t bytes[6] = {0, 0, 0, 0, 0, 0};
    ScramblePakName(bytes, sizeof bytes);
    const uint8_t expected[6] = {0x21, 0x8E, 0x3C, 0x5A, 0x21, 0x8E};
    EXPECT_EQ(0, memcmp(bytes, expected, sizeof bytes));
}

class WorldParametersTest : public ::testing::Test {
protected:
    // Runs after every test, whether or not a pak was opened.
    void TearDown() override { ClosePackerFile(&m_data->pak); }
    std::unique_ptr<CWorldData> m_data = std::make_unique<CWorldData>();
    TempDir m_dir;
};

TEST_F(WorldParametersTest, StoresEverythingAndRunsWithoutAPak)
{
    CParamsText engine(nullptr, 0);
    CParamsText game(nullptr, 0);
    std::u16string log = m_dir.WideFile("App.log");
    // With no pak path, the call stores the parameter objects, the lookup and the log path exactly
    // as given and opens nothing.
    EXPECT_EQ(SetWorldParameters(m_data.get(), &engine, &game, nullptr, nullptr, 0, FindPackerEntry, log.c_str()), RES_OK);
    EXPECT_EQ(m_data->engineParams, &engine);
    EXPECT_EQ(m_data->gameParams, &game);
    EXPECT_EQ(m_data->pakLookup, &FindPackerEntry);
    EXPECT_EQ(std::u16string(m_data->logPath), log);
    EXPECT_EQ(m_data->pak.file, nullptr);

    std::u16string missing = m_dir.WideFile("none.pak");
    // A missing path with a null lookup still returns RES_OK and leaves the pak closed.
    EXPECT_EQ(SetWorldParameters(m_data.get(), &engine, &game, nullptr, missing.c_str(), 0, nullptr, nullptr), RES_OK)
        << "without a lookup the world runs without a pak";
    EXPECT_EQ(m_data->pak.file, nullptr);
    EXPECT_EQ(std::u16string(m_data->logPath), log) << "a null log path keeps the old one";
}

TEST_F(WorldParametersTest, OpensTheMainPak)
{
    // Write creates the subfolder and returns the full path of the new file.
    std::string path = m_dir.Write("Data_full_Win32/App_full_Win32.pak", TwoEntryPak());
    std::u16string wide = Utf8ToUtf16(path);
    ASSERT_EQ(SetWorldParameters(m_data.get(), nullptr, nullptr, nullptr, wide.c_str(), 0, FindPackerEntry, nullptr), RES_OK);
    ASSERT_NE(m_data->pak.file, nullptr);
    EXPECT_EQ(std::u16string(m_data->pak.path), wide);
    // The call goes through the stored pointer; the prefix "readme" matches readme.txt, whose size
    // is 5.
    EXPECT_EQ(m_data->pakLookup(u"readme", &m_data->pak), RES_OK);
    EXPECT_EQ(m_data->pak.foundSize, 5u);
}

TEST_F(WorldParametersTest, MissingPakSetsTheDetailAndIsLogged)
{
    std::u16string log = m_dir.WideFile("App.log");
    std::u16string missing = m_dir.WideFile("Data_full_Win32/App_full_Win32.pak");
    // With a lookup given, a missing file returns RES_PAK_NOT_OPENED and stores it in lastError.
    // It also sets errorDetail to "Missing file: " plus the path and writes exactly one log line.
    Result result = SetWorldParameters(m_data.get(), nullptr, nullptr, nullptr, missing.c_str(), 0, FindPackerEntry, log.c_str());
    EXPECT_EQ(result, RES_PAK_NOT_OPENED);
    EXPECT_EQ(m_data->lastError, RES_PAK_NOT_OPENED);
    EXPECT_EQ(std::u16string(m_data->errorDetail), u"Missing file: " + missing);
    EXPECT_EQ(m_data->pak.file, nullptr);
    EXPECT_EQ(TempDir::Read(Utf16ToUtf8(log)), "# CWorld::SetParameters failed! (\"" + Utf16ToUtf8(missing) + "\")\n");
    // The record stays unopened, so later lookups fail.
    EXPECT_EQ(FindPackerEntry(u"readme", &m_data->pak), RES_FAIL);
}

} // namespace
