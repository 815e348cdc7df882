#pragma once
#include <cstdint>

#include "base/Result.h"
#include "game/texts/CreditTexts.h"

class CPackerFile;
class CStream;
class CVarnFont;
struct CGameData;
struct CStringFile;
struct CWorldData;

// What the language texts ask of the world: its data, the main font (null before loading), the
// host's events and what follows a newly loaded language.
class CLanguageTextsHost {
public:
    virtual CWorldData* GetData() const = 0;
    virtual CVarnFont* GetMainFont() const = 0;
    virtual Result RaiseHostEvent(uint32_t event) = 0;
    // The toolbar's texts and the pictures of the active menu and of the labels follow the language.
    virtual void OnLanguageLoaded() = 0;

protected:
    ~CLanguageTextsHost() = default;
};

// The texts of a language as the screens load them: its tables, the credits and the legal texts
// and their scrolling.
class CTextPages {
public:
    // Reads the language's main and commons tables and makes them the game table; with the
    // charset font, loads the pages of its scripts. RES_FAIL with the tables and language as they
    // were for a missing or damaged file or an index past the languages.
    virtual Result LoadLanguage(uint32_t index) = 0;
    // The credits text of the language wrapped into the credits buffer, its height measured and
    // its scrolling started below the screen.
    virtual Result LoadCredits(uint32_t index) = 0;
    // The legal items of the language, wrapped and measured, their scrolling started at the top.
    virtual Result Load_Legals(uint32_t index) = 0;
    virtual void FreeLegals() = 0;
    // The credits or legal texts as their pages scroll them.
    virtual CScrollingText& GetScroll() = 0;
    // The language a change asks for (kLanguageNone: none).
    virtual uint32_t GetPendingLanguage() const = 0;
    virtual void SetPendingLanguage(uint32_t language) = 0;

protected:
    ~CTextPages() = default;
};

// The string files of the languages (from the external pak when open, else the main pak): which
// languages are there, the remap table and the text markers, the credits and legal texts wrapped
// for their scrolling pages, and the more-games table.
class CLanguageTexts : public CTextPages {
public:
    CLanguageTexts(CLanguageTextsHost& host, CGameData& game);
    ~CLanguageTexts();

    // The external pak when open, else null (the main pak).
    CPackerFile* TextPak();
    // "strings/_strings.<code><section><extension of the charset mode>"; false past the languages.
    bool StringFilePath(char16_t* path, uint32_t language, const char16_t* section);
    // A string file of the language, logging missingLine when it is missing.
    Result ReadLanguageFile(uint32_t language, const char16_t* section, const char16_t* missingLine,
                            CStringFile& file);
    // The language's main and commons tables joined into the game table. RES_FAIL with the table
    // as it was for a missing or damaged file or an index past the languages.
    Result LoadTables(uint32_t index);
    // Marks the languages whose main and commons files both open; leaves no error detail. RES_OK.
    Result ScanLanguages();
    bool IsLanguageAvailable(uint32_t language) const;
    // Keeps the chosen language when available, else takes the system language, else the first
    // available one; loads it, raises the language event, then the remap table and the text
    // markers. RES_FAIL after the failing step's log line.
    Result ChooseLanguage();
    Result LoadLanguage(uint32_t index) override;
    // The remap table (the symbols file of the main pak in the charset mode, else the default)
    // and the text marker units.
    Result OnSymbols();
    Result OnIndivisibleChars();

    // A string file as one running text into out (kCreditTextUnits + 1 units): strings joined by line
    // feeds, line-break marks as line feeds. From pak, or the main pak when null.
    Result OnWhoisTextEx(const char16_t* name, char16_t* out, CPackerFile* pak);
    Result LoadCredits(uint32_t index) override;
    Result Load_Legals(uint32_t index) override;
    void FreeLegals() override;
    // The credits text and the legal items are let go.
    void FreeTextPages();
    // The more-games table of the language.
    Result Load_MoreGames(uint32_t index);
    void FreeMoreGames();
    CScrollingText& GetScroll() override { return m_Scroll; }
    uint32_t GetPendingLanguage() const override { return m_nPendingLanguage; }
    void SetPendingLanguage(uint32_t language) override { m_nPendingLanguage = language; }

private:
    std::unique_ptr<CStream> OpenTextFile(const char16_t* path, const char16_t* missingLine, CPackerFile* pak);
    bool ReadExtraCredits(uint32_t language, char16_t* out);
    void AppendCreditLines(char16_t* text);
    Result AddLegalItem(const char16_t* text, double width);
    void LogLine(const char16_t* text);

    CLanguageTextsHost& m_host;
    CGameData& m_game;
    CScrollingText m_Scroll;
    uint32_t m_nPendingLanguage;
};
