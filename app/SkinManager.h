#pragma once
// CSkinManager: the look and layout of the game window, loaded once from a skin folder of
// bitmaps and pictures and its config.ini (section "chess", read by CIniFile's loose rules).
// Folder: the executable's folder + "skin\image\1024\" for screens at least 1024 pixels wide,
// else + "skin\image\800\". The frame background is "frmback2.bmp" when SeatCount is 2 at load
// time, else "frmback4.bmp". Reached through CSingletonGameParas::getSkin (GetSkin here), which
// loads it on first use and never again; it is never released.
//
// The skin is outside input. A bitmap that does not load stays null; a missing config.ini or key
// leaves its member at the built-in value (zero, empty) — except the values that later code
// divides by, which keep safe values: a missing or zero component of the point spacing
// "pieceintervalsize" keeps 40 or 35, and a missing, zero or negative button grid "buttoncol" and
// "buttonrow" becomes 1.

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/GdiTypes.h"

#include <string>
#include <vector>

// Horizontal text alignment, numbered as the drawing layer's StringAlignment.
enum SkinAlignment { SkinAlignNear = 0, SkinAlignCenter = 1, SkinAlignFar = 2 };

struct SkinPair {
    int cx = 0;
    int cy = 0;
};

// The rectangles of one seat's information block.
struct SkinSeatRects {
    RECT show{};
    RECT headPicture{};
    RECT colour{};
    RECT nickname{};
    RECT userName{};
    RECT paceTime{};
    RECT paceNumber{};
};

class CSkinManager {
public:
    static constexpr int kDefaultSpacingX = 40;
    static constexpr int kDefaultSpacingY = 35;

    CSkinManager() = default;
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;
    virtual ~CSkinManager();

    // Loads the action skin, then this skin (screen width SM_CXSCREEN and SeatCount of this
    // moment). True.
    bool Load();
    // The same with the screen width given.
    bool LoadForScreen(int screenWidth);

    // Bitmaps: owned, deleted by the next load and with the manager (the process-wide one lives
    // until the end).
    HBITMAP m_hFrameBack = nullptr;
    HBITMAP m_hMinimize = nullptr;
    HBITMAP m_hClose = nullptr;
    SkinPair m_szWindow; // "size"
    SkinPair m_szCorner; // "rectangle"
    std::string m_strTitle;
    int m_nTitleOffsetX = 0;
    int m_nTitleOffsetY = 0;
    COLORREF m_crTitle = 0;
    SkinSeatRects m_top;
    RECT m_rcTotalTime{};
    RECT m_rcPaceTime{};
    RECT m_rcPaceAddTime{};
    SkinSeatRects m_bottom;
    SkinSeatRects m_left;
    SkinSeatRects m_right;
    COLORREF m_crTimeInfo = 0;   // read, used by nothing
    COLORREF m_crPersonInfo = 0; // read, used by nothing
    std::string m_strPersonFontName;
    int m_nPersonFontSize = 0;
    COLORREF m_crNickname = 0;
    std::string m_strNicknameFontName;
    int m_nNicknameFontSize = 0;
    SkinAlignment m_nicknameAlignment = SkinAlignNear;
    SkinAlignment m_userNameAlignment = SkinAlignNear;
    RECT m_rcChessBoard{};
    SkinPair m_ptChessOffset;
    SkinPair m_szPieceInterval{kDefaultSpacingX, kDefaultSpacingY};
    SkinPair m_szPiece;
    RECT m_rcButtonBoard{};
    SkinPair m_szButtonInterval;
    SkinPair m_szButton;
    int m_nButtonColumns = 1;
    int m_nButtonRows = 1;
    RECT m_rcSysExit{};
    RECT m_rcSysMin{};
    RECT m_rcAdvert{};
    SkinPair m_szAdvertCorner; // read, used by nothing
    RECT m_rcUserList{};
    RECT m_rcChat{};
    RECT m_rcHallButton{};
    RECT m_rcSetButton{};
    RECT m_rcHelpButton{};
    RECT m_rcExitButton{};
    HBITMAP m_hHallButton = nullptr;
    HBITMAP m_hSetButton = nullptr;
    HBITMAP m_hHelpButton = nullptr;
    HBITMAP m_hExitButton = nullptr;
    RECT m_rcActionButton{};
    std::string m_strActionButtonBack; // folder + value, or empty
    std::string m_strChessPieceFile;
    std::string m_strChessPieceBorderFile;
    HBITMAP m_hDigits = nullptr;
    int m_nDigitWidth = 0;       // read, used by nothing
    int m_nDigitHeight = 0;      // read, used by nothing
    std::string m_strShow1File;  // read, used by nothing
    std::string m_strShow2File;  // read, used by nothing
    std::string m_strSampleFile; // read, used by nothing
    std::string m_strActiveTokenFile;
    COLORREF m_crListBack = 0;
    COLORREF m_crListText = 0;
    COLORREF m_crListSelfBack = 0;
    COLORREF m_crListVip = 0; // read, used by nothing
    COLORREF m_crListSelectBack = 0;
    COLORREF m_crListSelect = 0;
    std::vector<POINT> ptVertex; // "chessboardvertex": the board window's 12-corner outline
    COLORREF m_crHotInfo = 0;

    // The skin folder chosen by the load (GBK, ending with a backslash).
    std::string m_strFolder;
    // The config.ini keys that the load looked for and did not find, in reading order.
    std::vector<std::string> m_missingKeys;
    // Whether the last load read a config.ini at all (without one, every key is missing).
    bool m_bConfigRead = false;

private:
    void ReadConfig();
};

// The skin, created and loaded on the first call.
CSkinManager* GetSkin();
