/*
 * Fills one CSkinManager with the bitmaps, file names, colours and rectangles of a skin folder
 * chosen by screen width. LoadForScreen sets the folder first, because the bitmap loads and
 * ReadConfig build their paths from it. ReadConfig pulls the keys through ConfigReader, which
 * notes each missing one, and turns unusable spacings and grid sizes into workable ones before
 * storing them. GetSkin holds the process-wide instance and loads it once, so what the load
 * depends on, such as SeatCount, has to be set before its first call.
 */
#include "app/SkinManager.h"

#include "app/ActionSkin.h"
#include "app/BitmapFile.h"
#include "app/IniFile.h"
#include "model/SharedWords.h"
#include "platform/files/Module.h"
#include "platform/gdi/Resources.h"
#include "platform/window/Application.h"
#include "platform/window/Messages.h"

namespace {

// The one section that all reads below use.
constexpr const char* kSection = "chess";

// 0 is near and 2 is far; any other number, such as 1, 7 or -1, counts as centre.
SkinAlignment AlignmentOf(int value) {
    return value == 0 ? SkinAlignNear : value == 2 ? SkinAlignFar : SkinAlignCenter;
}

// Reads keys in order and notes the ones that are missing.
class ConfigReader {
public:
    // Holds references only, so the file and the list must outlive the reader. ReadConfig keeps
    // all three as locals or members for the whole read.
    ConfigReader(CIniFile& file, std::vector<std::string>& missing)
        : m_file(file), m_missing(missing) {}

    // Passes the result through, so a caller can both record a missing key and act on it. The list
    // stores std::string copies, which lets Seat pass names built on the spot.
    bool Note(bool found, const char* key) {
        if (!found)
            m_missing.push_back(key);
        return found;
    }
    bool Rect(const char* key, RECT& value) {
        return Note(m_file.ReadRect(kSection, key, value), key);
    }
    bool Pair(const char* key, SkinPair& value) {
        return Note(m_file.ReadPoint(kSection, key, value.cx, value.cy), key);
    }
    bool Colour(const char* key, COLORREF& value) {
        return Note(m_file.ReadColor(kSection, key, value), key);
    }
    bool Int(const char* key, int& value) {
        return Note(m_file.ReadInt(kSection, key, value), key);
    }
    bool String(const char* key, std::string& value) {
        return Note(m_file.ReadString(kSection, key, value), key);
    }
    // Puts the prefix before seven fixed names: "top" looks up "topshowrect", "topheadpicrect" and
    // so on. Each joined string lives until its call ends, which is long enough because Note
    // copies it.
    void Seat(const char* prefix, SkinSeatRects& seat) {
        const std::string p = prefix;
        Rect((p + "showrect").c_str(), seat.show);
        Rect((p + "headpicrect").c_str(), seat.headPicture);
        Rect((p + "colorrect").c_str(), seat.colour);
        Rect((p + "nicknamerect").c_str(), seat.nickname);
        Rect((p + "usernamerect").c_str(), seat.userName);
        Rect((p + "pacetimerect").c_str(), seat.paceTime);
        Rect((p + "pacenumrect").c_str(), seat.paceNumber);
    }

private:
    CIniFile& m_file;
    std::vector<std::string>& m_missing;
};

// Key names made from a prefix are kept alive for the missing-key list.
RECT RectFrom(const SkinPair& point, const SkinPair& size) {
    // Turns a corner and a size into edges: point (10, 20) with size (30, 40) gives left 10, top
    // 20, right 40, bottom 60.
    return RECT{point.cx, point.cy, point.cx + size.cx, point.cy + size.cy};
}

} // namespace

// The list must name each HBITMAP member the load fills; a bitmap added to LoadForScreen needs an
// entry here too. Pointers are listed so that ReplaceBitmap works on the members themselves.
CSkinManager::~CSkinManager() {
    // The process-wide skin is never destroyed; a manager that is (a test's) frees its bitmaps.
    for (HBITMAP* bitmap : {&m_hFrameBack, &m_hMinimize, &m_hClose, &m_hHallButton, &m_hSetButton,
                            &m_hHelpButton, &m_hExitButton, &m_hDigits})
        ReplaceBitmap(*bitmap, nullptr);
}

bool CSkinManager::Load() {
    return LoadForScreen(GetSystemMetrics(SM_CXSCREEN));
}

bool CSkinManager::LoadForScreen(int screenWidth) {
    // The action skin is loaded here as well, so loading this skin again also reloads that one.
    GetActionSkin().LoadSkin();

    // Built from the executable's whole folder path, however long it is.
    m_strFolder =
        GetModuleFolder() + (screenWidth >= 1024 ? "skin\\image\\1024\\" : "skin\\image\\800\\");
    // The piece and border names set here last only when config.ini cannot be opened; otherwise
    // ReadConfig builds both anew from the configured names.
    m_strChessPieceFile = m_strFolder + "chess.bmp";
    m_strChessPieceBorderFile = m_strFolder + "frame.png";
    m_strShow1File = m_strFolder + "show1.gif";
    m_strShow2File = m_strFolder + "show2.gif";
    m_strSampleFile = m_strFolder + "sample.swf";
    m_strActiveTokenFile = m_strFolder + "activetoken.gif";

    // A manager loaded again (a test's) lets go of the bitmaps of the earlier load.
    ReplaceBitmap(m_hFrameBack,
                  LoadBitmapFile(m_strFolder + (SeatCount == 2 ? "frmback2.bmp" : "frmback4.bmp")));
    // A file that does not load leaves its handle null and does not stop the load.
    ReplaceBitmap(m_hMinimize, LoadBitmapFile(m_strFolder + "min.bmp"));
    ReplaceBitmap(m_hClose, LoadBitmapFile(m_strFolder + "close.bmp"));
    ReplaceBitmap(m_hHallButton, LoadBitmapFile(m_strFolder + "hallbtn.bmp"));
    ReplaceBitmap(m_hSetButton, LoadBitmapFile(m_strFolder + "setbtn.bmp"));
    ReplaceBitmap(m_hHelpButton, LoadBitmapFile(m_strFolder + "helpbtn.bmp"));
    ReplaceBitmap(m_hExitButton, LoadBitmapFile(m_strFolder + "exitbtn.bmp"));
    ReplaceBitmap(m_hDigits, LoadBitmapFile(m_strFolder + "num.bmp"));

    // Needs m_strFolder, so it cannot move above the folder choice. Its outcome is kept in
    // m_bConfigRead and does not change the return value, which is true in each case.
    ReadConfig();
    return true;
}

void CSkinManager::ReadConfig() {
    CIniFile file;
    file.SetFolder(m_strFolder);
    file.SetFileName("config");
    // Cleared before the open, so a failed open reports false even after an earlier good load.
    // That path returns before m_missingKeys is cleared, so the flag has to be looked at before
    // the list.
    m_bConfigRead = false;
    if (!file.OpenRead())
        return;
    m_bConfigRead = true;
    m_missingKeys.clear();
    ConfigReader read(file, m_missingKeys);

    // Points are appended below, so a second load without this would end up with 24. If the key is
    // missing the outline stays empty.
    ptVertex.clear();
    std::string vertices;
    if (read.String("chessboardvertex", vertices)) {
        // 24 numbers; a short list still gives 12 points, the split rule filling in zeros.
        const std::vector<int> numbers = CIniFile::SplitNumbers(vertices, 24);
        // Numbers are taken in pairs as x and y: a list of just 5, 6, 7 gives (5, 6), (7, 0) and
        // ten times (0, 0). The split must return all 24 numbers, as the loop indexes up to 23.
        for (int i = 0; i < 12; ++i)
            ptVertex.push_back(POINT{numbers[2 * i], numbers[2 * i + 1]});
    }

    read.Rect("actionbuttonrect", m_rcActionButton);
    std::string actionBack;
    // A present but empty value means no picture and must not become the bare folder path. A
    // missing key leaves the member as it was.
    if (read.String("actionbuttonback", actionBack))
        m_strActionButtonBack = actionBack.empty() ? std::string() : m_strFolder + actionBack;
    read.Colour("hotinfocolor", m_crHotInfo);
    read.Pair("size", m_szWindow);
    read.Pair("rectangle", m_szCorner);
    read.String("title", m_strTitle);
    read.Int("titlexoffset", m_nTitleOffsetX);
    read.Int("titleyoffset", m_nTitleOffsetY);
    read.Colour("titlecolor", m_crTitle);
    // The order of the reads is also the order of m_missingKeys, so moving a read changes that
    // list.
    read.Seat("top", m_top);
    read.Rect("totaltimerect", m_rcTotalTime);
    read.Rect("pacetimerect", m_rcPaceTime);
    read.Rect("paceaddtimerect", m_rcPaceAddTime);
    read.Seat("bottom", m_bottom);
    read.Seat("left", m_left);
    read.Seat("right", m_right);
    read.Colour("timeinfocolor", m_crTimeInfo);
    read.Colour("personinfocolor", m_crPersonInfo);
    read.String("personinfofontname", m_strPersonFontName);
    read.Int("personinfofontsize", m_nPersonFontSize);
    read.String("nicknamefontname", m_strNicknameFontName);
    read.Int("nicknamefontsize", m_nNicknameFontSize);
    read.Colour("nicknamecolor", m_crNickname);
    int alignment = 0; // a missing key counts as near
    read.Int("nicknamealignment", alignment);
    m_nicknameAlignment = AlignmentOf(alignment);
    // The variable is shared by both reads; without the reset a missing "usernamealignment" would
    // take over the nickname's value.
    alignment = 0;
    read.Int("usernamealignment", alignment);
    m_userNameAlignment = AlignmentOf(alignment);
    read.Rect("chessboardrect", m_rcChessBoard);
    read.Pair("chessoffset", m_ptChessOffset);
    read.Pair("piecesize", m_szPiece);
    // The board turns pixels into points by dividing by the spacing: a zero step keeps the
    // built-in one.
    SkinPair spacing{0, 0};
    read.Pair("pieceintervalsize", spacing);
    // The two components are judged apart: a configured 0, 38 gives 40, 38.
    m_szPieceInterval.cx = spacing.cx != 0 ? spacing.cx : kDefaultSpacingX;
    m_szPieceInterval.cy = spacing.cy != 0 ? spacing.cy : kDefaultSpacingY;
    read.Rect("buttonboardrect", m_rcButtonBoard);
    read.Pair("buttonsize", m_szButton);
    read.Pair("buttonintervalsize", m_szButtonInterval);
    // The button bar places slot s at column s mod columns: the grid keeps at least one column
    // and one row.
    int columns = 0;
    int rows = 0;
    read.Int("buttoncol", columns);
    read.Int("buttonrow", rows);
    // Read into locals first, so the members never hold a zero or negative count: -3 columns
    // become 1.
    m_nButtonColumns = columns > 0 ? columns : 1;
    m_nButtonRows = rows > 0 ? rows : 1;
    read.Rect("sysbtnexit", m_rcSysExit);
    read.Rect("sysbtnmin", m_rcSysMin);
    // SkinPair starts at zero, so with both keys missing the advert rectangle is empty at the
    // origin, and with only the size missing it is empty at the given point.
    SkinPair advertPoint;
    SkinPair advertSize;
    read.Pair("advpoint", advertPoint);
    read.Pair("advsize", advertSize);
    m_rcAdvert = RectFrom(advertPoint, advertSize);
    read.Pair("advangle", m_szAdvertCorner);
    read.Rect("userlistrect", m_rcUserList);
    read.Rect("chatrect", m_rcChat);
    // Each button's rectangle needs a point and a size from separate keys, so all eight pairs are
    // read before the rectangles are built. They are matched by name; the exit and help keys come
    // in a different order in the two groups.
    SkinPair hallPoint, setPoint, exitPoint, helpPoint, hallSize, setSize, helpSize, exitSize;
    read.Pair("hallbuttonpoint", hallPoint);
    read.Pair("setbuttonpoint", setPoint);
    read.Pair("exitbuttonpoint", exitPoint);
    read.Pair("helpbuttonpoint", helpPoint);
    read.Pair("hallbuttonsize", hallSize);
    read.Pair("setbuttonsize", setSize);
    read.Pair("helpbuttonsize", helpSize);
    read.Pair("exitbuttonsize", exitSize);
    m_rcHallButton = RectFrom(hallPoint, hallSize);
    m_rcSetButton = RectFrom(setPoint, setSize);
    m_rcHelpButton = RectFrom(helpPoint, helpSize);
    m_rcExitButton = RectFrom(exitPoint, exitSize);
    std::string pieceFile;
    // The configured names are relative to the skin folder, and both files are kept as paths only;
    // nothing is opened here.
    read.String("chesspiecefile", pieceFile);
    m_strChessPieceFile = m_strFolder + pieceFile;
    std::string borderFile;
    read.String("chesspieceborderfile", borderFile);
    m_strChessPieceBorderFile = m_strFolder + borderFile;
    read.Int("numwidth", m_nDigitWidth);
    read.Int("numheigh", m_nDigitHeight);
    read.Colour("listbackcolor", m_crListBack);
    read.Colour("listtextcolor", m_crListText);
    read.Colour("listselfbackcolor", m_crListSelfBack);
    read.Colour("listvipcolor", m_crListVip);
    read.Colour("listselectcolor", m_crListSelect);
    read.Colour("listselectbkcolor", m_crListSelectBack);
    // The reader still refers to the file, so no read may follow this line.
    file.Close();
}

// The pointer stays valid until the process ends and callers must not delete it. A call made from
// inside the load returns the manager while its members are still being filled.
CSkinManager* GetSkin() {
    static CSkinManager* skin = nullptr;
    if (!skin) {
        // Kept before the load, so a call made during the load gets the same manager.
        skin = new CSkinManager;
        skin->Load();
    }
    return skin;
}
