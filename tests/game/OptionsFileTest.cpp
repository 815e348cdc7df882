/*
 * Checks the options save file byte by byte against a record worked out by hand, and how reading
 * it treats cut, out-of-range, overlong and foreign data. Each read case writes the bytes as the
 * options file, reads them into a fresh world as start-up does, and compares what that world
 * writes back. Also covered: failing saves must keep the old file, the prefetch switches, and how
 * the save path is built, migrated and refused.
 */
#include "core/FileSave.h"
#include "base/WideString.h"
#include "tests/game/GameWorldFixture.h"

namespace {

// The options of a known record, worked out by hand: 322 bytes.
std::string KnownOptions()
{
    // Field sizes follow kFieldEnds: each profile name is 1 + 32 units * 2 = 65 bytes, the login 4
    // + 20 = 24 bytes, the password 12 * 2 = 24 bytes and the email 30 * 2 = 60 bytes, ending at
    // 322.
    CByteWriter w;
    w.Text(std::string("\x0C\x00\x02\x01\x03\x00\x00\x00\x01", 9));  // version, marker, full screen, "de", slot
    w.F32(0.25f);
    w.F32(0.75f);
    w.Text("\x7F");  // brightness: always 127
    for (const char16_t* name : {u"Ann", u"Cy", u"Bob"})
        w.Text("\x02" + SavedUnits(name, 32, false));
    w.Text("\x01");                                                      // account
    w.Text(std::string("\x9E\xFF\x9D\xFF", 4) + std::string(20, '\0'));  // login "ab", complemented
    w.Text(SavedUnits(u"x", 12, true) + SavedUnits(u"a@b.c", 30, true));
    return w.Bytes();
}

// Where each field of the file ends.
const size_t kFieldEnds[] = {4, 8, 9, 13, 17, 18, 83, 148, 213, 214, 238, 262, 322};

// Keeps the fresh world after each read, so tests can inspect what it loaded.
class OptionsFileTest : public GameWorldTest {
protected:
    // What a fresh world writes after reading bytes as start-up does.
    std::string ReadAndWrite(const std::string& bytes, Result expected, uint32_t language = kLanguageNone)
    {
        // Replaces the options file in the save folder each call, so every case reads only its own
        // bytes.
        m_dir.Write(kSaveFolder + "VadadiDazidev.v1.options.sav", bytes);
        m_fresh = std::make_unique<CVadadiDazidevWorld>();
        EXPECT_EQ(m_fresh->SetParameters(nullptr, &m_game, nullptr, nullptr, 0, nullptr, nullptr), RES_OK);
        EXPECT_EQ(m_fresh->LoadOptions(language), expected);
        CStringStream out;
        // Writing back shows every field the read kept or left at its default.
        EXPECT_TRUE(m_fresh->GetSaves().WriteOptions(out));
        return out.m_bytes;
    }

    std::unique_ptr<CVadadiDazidevWorld> m_fresh;
};

} // namespace

TEST_F(OptionsFileTest, AKnownRecordIsWrittenAsTheHandWorkedBytesAndReadBack)
{
    CGameData& g = Data();
    m_world.GetData()->fullscreen = 1;
    // Brightness is set to 40 here, yet the record holds 127.
    g.m_nLanguage = 3, g.m_nSlot = 1, g.m_fMusicVolume = 0.25f, g.m_fSoundVolume = 0.75f, g.m_nBrightness = 40;
    WStrCopy(g.m_szProfileNames[0], kProfileNameUnits, u"Ann");
    WStrCopy(g.m_szProfileNames[1], kProfileNameUnits, u"Cy");
    WStrCopy(g.m_szProfileNames[2], kProfileNameUnits, u"Bob");
    g.m_bAccount = 1;
    WStrCopy(g.m_szLogin, kLoginUnits, u"ab");
    WStrCopy(g.m_szPassword, kPasswordUnits, u"x");
    WStrCopy(g.m_szEmail, kEmailUnits, u"a@b.c");
    ASSERT_EQ(m_world.SaveOptions(), RES_OK);
    EXPECT_EQ(TempDir::Read(SaveFile("options.sav")), KnownOptions());
    EXPECT_EQ(ReadAndWrite(KnownOptions(), RES_OK), KnownOptions());
    // Reading the record back sets brightness to 127.
    EXPECT_EQ(m_fresh->GetGameData()->m_nBrightness, 127);

    // A save failing after any byte leaves the previous file whole and no temporary file.
    for (size_t allowed = 0; allowed < 322; ++allowed) {
        // Any limit from 0 to 321 bytes cuts the 322-byte record, so every replacing save must
        // fail. The old file must stay intact, and no temporary file may remain in the folder.
        EXPECT_EQ(SaveFileReplacing(Utf8ToUtf16(SaveFile("options.sav")).c_str(),
                                    [&](CStream& stream) {
                                        CStringStream failing(&stream, allowed);
                                        return m_world.GetSaves().WriteOptions(failing);
                                    }),
                  RES_FAIL);
        EXPECT_EQ(TempDir::Read(SaveFile("options.sav")), KnownOptions()) << allowed;
        EXPECT_EQ(SaveFolderFileCount(), 1u) << allowed;
    }
}

TEST_F(OptionsFileTest, AFileCutAnywhereKeepsExactlyTheFieldsBeforeTheCut)
{
    const std::string known = KnownOptions();
    // What a fresh world writes when the file is empty is the default for every field a cut
    // removes.
    const std::string blank = ReadAndWrite("", RES_FAIL);
    for (size_t cut = 0; cut < known.size(); ++cut) {
        // The first field comes from the known record only once all 4 of its bytes are present.
        // Each later field is known only if it ends at or before the cut. For example, cut 10
        // keeps the fields ending at 4, 8 and 9 and takes the rest from blank.
        std::string expected = (cut >= 4 ? known : blank).substr(0, 4);
        for (size_t i = 1; i < std::size(kFieldEnds); ++i) {
            size_t start = kFieldEnds[i - 1], length = kFieldEnds[i] - start;
            expected += (kFieldEnds[i] <= cut ? known : blank).substr(start, length);
        }
        if (cut < 3)  // the caller's language, unless a read failed after the marker
            expected.replace(4, 4, std::string("\x01\x00\x00\x00", 4));
        // Read with the caller's language 1, which shows whether the language field came from the
        // caller or from the file.
        EXPECT_EQ(ReadAndWrite(known.substr(0, cut), RES_FAIL, 1), expected) << cut;
    }
}

TEST_F(OptionsFileTest, ValuesAreClampedTextsCutAndForeignFilesIgnored)
{
    std::string bytes = KnownOptions();
    // The replacement values are expected to read back clamped.
    bytes.replace(4, 13, std::string("\x0F\x00\x00\x00\x07\x00\x00\x00\xBF\x9A\x99\xD9\x3F", 13));  // 15, 7, -0.5, 1.7
    // The first profile name fills all 32 units with no terminator; the read puts a terminator in
    // its last unit, bytes 19 + 62 and 19 + 63.
    bytes.replace(19, 64, SavedUnits(std::u16string(32, u'n'), 32, false));                          // no terminator
    // A password filling all 12 units is written back unchanged.
    bytes.replace(214, 24, SavedUnits(u"abcdefghijkl", 12, true));
    std::string clamped = bytes;
    clamped.replace(4, 13, std::string("\x0B\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x3F", 13));  // 11, 0, 0.0, 1.0
    clamped.replace(19 + 62, 2, std::string(2, '\0'));
    EXPECT_EQ(ReadAndWrite(bytes, RES_OK), clamped);

    // Under a foreign header only the profile names are taken.
    std::string namesOnly = ReadAndWrite("", RES_FAIL);
    // Bytes 18 to 213 are the three profile-name fields, the only part a foreign header lets
    // through.
    namesOnly.replace(18, 195, KnownOptions().substr(18, 195));
    // Each header differs from the known one in its first three bytes.
    for (const char* head : {"\x0B\x00\x02", "\x0C\x00\x03"})
        EXPECT_EQ(ReadAndWrite(std::string(head, 3) + KnownOptions().substr(3), RES_FAIL), namesOnly);
    // Brightness stays unset when the header is foreign.
    EXPECT_EQ(m_fresh->GetGameData()->m_nBrightness, kBrightnessUnset);
}

TEST_F(OptionsFileTest, PrefetchSwitchesComeOnlyFromAWholeVersion2File)
{
    // Points the data folder at the temporary folder, where prefetch.params is written.
    WStrCopy(m_world.GetData()->dataFolder, kMaxPathUnits, Utf8ToUtf16(m_dir.Path() + "/").c_str());
    // Only a whole 6-byte version-2 file changes the switches. A version-1 file or a 3-byte file
    // is read successfully but keeps the defaults set below. A missing file makes the read fail.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\x02\x01\x01\x00\x09\x00", 6), "1100"},  // debug, web scores, web links, charset
        {std::string("\x01\x01\x01\x00\x09\x00", 6), "0011"},
        {"\x02\x01\x01", "0011"},
        {"", "0011"},
    };
    for (const auto& [bytes, wanted] : cases) {
        std::filesystem::remove(m_dir.File("prefetch.params"));
        if (!bytes.empty())
            m_dir.Write("prefetch.params", bytes);
        CGameData& g = Data();
        g.m_bDebugKeys = 0, g.m_bWebScoringEnabled = 1, g.m_bWebLinks = 0;
        // The four switches are reset before each case, so a case that changes nothing shows these
        // defaults.
        g.m_bForceCharsetFont = 1;  // as start-up sets it
        EXPECT_EQ(m_world.GetSaves().LoadPrefetchParams(), bytes.empty() ? RES_FAIL : RES_OK);
        std::string got = {char('0' + g.m_bDebugKeys), char('0' + g.m_bWebScoringEnabled), char('0' + g.m_bWebLinks),
                           char('0' + g.m_bForceCharsetFont)};
        EXPECT_EQ(got, wanted) << bytes.size();
        // The overlay switch follows the debug-keys switch in every case.
        EXPECT_EQ(g.m_bOverlay, g.m_bDebugKeys);
    }
}

TEST_F(OptionsFileTest, TheSavePathIsMadeMovesTheOldNamingAndNeedsAUsableFolder)
{
    char16_t path[kMaxPathUnits];
    {
        // A nested APPDATA folder that does not yet exist is created along with the game's folder.
        ScopedEnv nested("APPDATA", m_dir.File("a/b").c_str());
        ASSERT_EQ(m_world.GetSaves().SavePath(u"x.sav", true, path, kMaxPathUnits), RES_OK);
        EXPECT_EQ(Utf16ToUtf8(path), m_dir.File("a/b/Kvo Adventure/VadadiDazidev/VadadiDazidev.v1.x.sav"));
        EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("a/b/Kvo Adventure/VadadiDazidev")));
    }
    m_dir.Write(kSaveFolder + "VadadiDazidev.options.sav", "old");
    // With true, a file under the old name is not moved to the versioned name. With false it is
    // moved.
    ASSERT_EQ(m_world.GetSaves().SavePath(u"options.sav", true, path, kMaxPathUnits), RES_OK);
    EXPECT_FALSE(std::filesystem::exists(SaveFile("options.sav")));
    ASSERT_EQ(m_world.GetSaves().SavePath(u"options.sav", false, path, kMaxPathUnits), RES_OK);
    EXPECT_EQ(TempDir::Read(SaveFile("options.sav")), "old");
    m_dir.Write(kSaveFolder + "VadadiDazidev.options.sav", "older");
    ASSERT_EQ(m_world.GetSaves().SavePath(u"options.sav", false, path, kMaxPathUnits), RES_OK);
    // A second old-named file is not moved over the versioned file that now exists.
    EXPECT_EQ(TempDir::Read(SaveFile("options.sav")), "old");  // never moved over an existing file
    {
        // Without APPDATA, XDG_DATA_HOME is used as the base.
        ScopedEnv noAppData("APPDATA", nullptr);
        ScopedEnv dataHome("XDG_DATA_HOME", m_dir.File("xdg").c_str());
        ASSERT_EQ(m_world.GetSaves().SavePath(u"x.sav", true, path, kMaxPathUnits), RES_OK);
        EXPECT_EQ(Utf16ToUtf8(path), m_dir.File("xdg/Kvo Adventure/VadadiDazidev/VadadiDazidev.v1.x.sav"));
    }
    // Both lengths must make SavePath fail and leave no usable path.
    for (size_t length : {300, 200}) {  // longer than the variable may be; a save path that does not fit
        ScopedEnv tooLong("APPDATA", (m_dir.Path() + "/" + std::string(length, 'd')).c_str());
        EXPECT_EQ(m_world.GetSaves().SavePath(u"x.sav", true, path, kMaxPathUnits), RES_FAIL) << length;
    }
}
