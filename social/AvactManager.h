#pragma once
// CAvactManager: the avatar shows of the table. It owns one avatar window (CAvactBoard) per
// seated player of the person directory and one entry per person saying what he wears, learnt
// from the server's avatar messages (3110, 3111). A person whose show cannot be shown wears the
// default avatar of his sex.
//
// The configuration comes from the hall's install folder: "VorShow\" holds the shows,
// "config\avatarconfig.ini" (section "PUBLIC") the default avatars and the picture geometry,
// "config\advrss.xml" the advert list. Without an install folder none of it is read and no
// folder is made; the windows are made all the same and show nothing but their buttons.
//
// The listener, the directory and the parent window are not owned and must outlive the manager;
// the windows are the parent's children and are destroyed with it at the latest. Game thread
// only.

#include "app/AdvertList.h"
#include "platform/base/Rect.h"
#include "protocol/AvatarShowRecord.h"
#include "social/GameActionListion.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CAvactBoard;
class CBaseTool;
class CWnd;
struct PlayerRecord;

struct AvatarShowEntry {
    std::uint32_t personId = 0;
    std::string showFile;      // GBK Windows-style path: the show or the default avatar
    std::int16_t showType = 0; // 1 Flash movie, else an image; 0 once it fell back to the default
    AvatarShowRecord record{}; // the last record received for the person
};

// The host of the avatar shop and top-up pages.
inline constexpr const char* kAvatarShopHost = "http://show.pelmora.invalid";
inline constexpr const char* kAvatarShopPath = "/vorcom/show";
inline constexpr const char* kAvatarTopUpPath = "/vorcom/finance/";

class CAvactManager final : public CAvatarBoards {
public:
    CAvactManager(CWnd* parent, CGameActionListion* listener, CBaseTool* directory);
    ~CAvactManager() override;
    CAvactManager(const CAvactManager&) = delete;
    CAvactManager& operator=(const CAvactManager&) = delete;

    // Folders, configuration, advert list, then one window per seated player of the directory,
    // placed at his rectangles.
    void Init();
    // An avatar message's body, counted on its real length. More than MaxAvatarRecords records
    // shows "形象秀数据发送错误！" and changes nothing. Records of people outside the directory
    // are skipped; a show file name that is not a plain name gives the default avatar. Every
    // seated player then has his window shown afresh.
    void OnAvatarData(std::span<const std::uint8_t> body);
    // "AvactOrigionSize": the avatar pictures' size.
    CSize GetPictureSize() const { return m_szPicture; }

    // Every window takes its big and small rectangles from the listener and moves to the one its
    // size selects, keeping its place in the z-order.
    void PlaceBoards();
    CAvactBoard* FindBoard(std::uint32_t personId) const;
    HWND FindBoardWindow(std::uint32_t personId) override;
    void SetBoardBig(std::uint32_t personId, BOOL big) override;
    AvatarShowEntry* FindEntry(std::uint32_t personId);
    // The female default avatar for a record whose sex is 0, else the male one ("" when the
    // configuration names none).
    const std::string& GetDefaultAvatar(const PlayerRecord* record) const;
    void LoadAdvertList(const char* path);
    // Appended unless an entry of the same number is kept already.
    void AddAdvertEntry(const AdvertEntry& entry);

    CBaseTool* Directory() const { return m_pDirectory; }
    CGameActionListion* Listener() const { return m_pListener; }
    const RECT& GetCoreRect() const { return m_rcCore; }
    const std::string& ShowFolder() const { return m_strShowFolder; }
    const std::string& AdvertFolder() const { return m_strAdvertFolder; }
    const std::vector<AdvertEntry>& AdvertEntries() const { return m_adverts; }
    const std::vector<AvatarShowEntry>& Entries() const { return m_entries; }

private:
    AvatarShowEntry& EntryFor(const PlayerRecord& person);
    void MakeBoard(const AvatarShowEntry& entry);

    CWnd* m_pParent;
    CGameActionListion* m_pListener;
    CBaseTool* m_pDirectory;
    bool m_bHasInstallFolder = false;
    std::string m_strShowFolder;   // "%s\VorShow\"
    std::string m_strAdvertFolder; // "%s\VorADV\"
    std::string m_strDefaultFemale;
    std::string m_strDefaultMale;
    std::string m_strBuyUrl; // read, not used
    CSize m_szPicture;       // "AvactOrigionSize"
    RECT m_rcCore{};         // "AvactCoreRect": only top and bottom are used
    std::vector<AvatarShowEntry> m_entries;
    std::vector<AdvertEntry> m_adverts;
    std::map<std::uint32_t, std::unique_ptr<CAvactBoard>> m_boards;
};
