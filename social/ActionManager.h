#pragma once
// CActionManager: the magic actions of the table. It reads the catalogue of actions from the
// hall's configuration ("%s\config\actionconfig.ini"), keeps the preview pictures in memory,
// queues every action request that passes through it and plays an action by starting the
// flash-show program with one command line (WinExec: the program and one argument, no shell).
//
// Queued requests are never removed while the manager lives and never move: the chat pane's
// action links hold pointers to them, and a link that comes back plays only when its pointer is
// one of the queue's own (PlayQueued).
//
// Game thread only.

#include "platform/base/Rect.h"
#include "platform/base/WinTypes.h"
#include "protocol/BodyRecords.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseTool;
class CGameActionListion;
class CAvatarBoards;
class CWnd;

struct ActionItem {
    std::int32_t id = 0;
    std::int16_t category = 0;
    std::string name;       // GBK
    std::string defaultTip; // GBK; a "%s" stands for the user's nickname
    std::string previewPath;
    std::string showFile; // empty: the action plays nothing
    RECT cell{};          // where the picker last drew the item, picker client coordinates
    bool hasPreview = false;
    std::vector<std::uint8_t> preview; // the whole preview file
    std::int32_t tipMaxLen = 0;        // 0 or less: the item takes no message
    std::int32_t windowless = 1;
    std::int32_t showType = 0; // 1: aimed at another player
    std::int32_t showWidth = 0;
    std::int32_t showHeight = 0;
    std::int32_t showPos = 0; // 0 over the receiver's avatar, else centred on the main view
    std::string priceTip;     // GBK
};

class CActionManager {
public:
    // Preview files above this size are not kept.
    static constexpr std::uint64_t MaxPreviewBytes = 16u << 20;
    // A catalogue names at most this many types and this many items in a type; the counts of a
    // damaged file are cut to them.
    static constexpr int MaxTypes = 256;
    static constexpr int MaxItemsPerType = 1024;

    CActionManager(CWnd* owner, CGameActionListion* listener, CBaseTool* directory,
                   CAvatarBoards* boards);
    virtual ~CActionManager();
    CActionManager(const CActionManager&) = delete;
    CActionManager& operator=(const CActionManager&) = delete;

    // Loads the catalogue once (from the hall's install folder), then the previews. Without an
    // install folder the catalogue stays empty and nothing is read.
    void LoadConfig();
    bool IsLoaded() const { return m_bLoaded; }

    // Opens a new picker (CDialogActionBoard) for the target (0: everyone) at the screen
    // rectangle, owned by the owner window; the manager keeps no pointer to it. Without a loaded
    // catalogue it shows "没有初始化动作列表！" instead.
    void ShowActionBoard(int left, int top, int right, int bottom, std::uint32_t targetId);
    // Tests that watch where pickers open install an opener in place of the picker; an empty
    // one puts the picker back.
    using BoardOpener =
        std::function<void(CActionManager& manager, const CRect& rect, std::uint32_t targetId)>;
    static void SetBoardOpener(BoardOpener opener);

    void GetBoardSize(int& width, int& height) const {
        width = m_nBoardWidth;
        height = m_nBoardHeight;
    }
    void GetPreviewSize(int& width, int& height) const {
        width = m_nPreviewWidth;
        height = m_nPreviewHeight;
    }
    const std::map<int, std::string>& TypeNames() const { return m_mapTypeNames; }
    std::vector<ActionItem>& Items() { return m_vecItems; }
    CBaseTool* Directory() const { return m_pDirectory; }

    // Queues the request (once per serial, category and action id) and plays it when the
    // catalogue holds its action and the action's show file exists. Nothing for null.
    void OnActionRequest(const ActionRequest* request);
    // A request chosen again from the chat pane: played only when it is one of the queued
    // entries; any other pointer is not read.
    void PlayQueued(const ActionRequest* request);

    ActionItem* FindAction(std::int32_t category, std::int32_t actionId);
    const ActionRequest* FindQueuedRequest(std::int16_t serial, std::int32_t category,
                                           std::int32_t actionId) const;
    void QueueRequest(const ActionRequest* request);
    std::size_t QueuedCount() const { return m_queue.size(); }

    void PreloadPreviews();
    void PlayAction(const ActionRequest* request);
    void SendAction(const ActionRequest* request);

    // The show rectangle of an item: centred on the anchor (twice the half size, halves
    // truncated) and, when the item plays over an avatar window, pulled inside the view.
    static CRect ShowRect(const ActionItem& item, const CRect& view, const CRect& anchor);
    // The flash-show command line: the quoted program, a blank and
    // "/file#left#top#right#bottom#window#text#windowless"; the text up to its first NUL within
    // its 200-byte field, unchanged.
    static std::string CommandLine(const std::string& program, const std::string& showFile,
                                   const CRect& show, HWND window, const char* text,
                                   std::int32_t windowless);

private:
    void LoadCatalogue(const std::string& installFolder);

    std::map<int, std::string> m_mapTypeNames;
    std::vector<ActionItem> m_vecItems;
    CBaseTool* m_pDirectory;
    int m_nPreviewWidth = 40;
    int m_nPreviewHeight = 40;
    CWnd* m_pOwner;
    CGameActionListion* m_pListener;
    int m_nBoardWidth = 400;
    int m_nBoardHeight = 300;
    bool m_bLoaded = false;
    CAvatarBoards* m_pBoards;
    std::string m_strInstallFolder;
    std::deque<std::unique_ptr<ActionRequest>> m_queue;
};
