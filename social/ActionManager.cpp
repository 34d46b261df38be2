/*
 * Reads a catalogue of actions into memory, opens the picker for them and plays requests by
 * starting a separate program. LoadConfig has to run first: ShowActionBoard refuses without it,
 * and PlayAction builds the program's path from the folder it stores. A request enters through
 * OnActionRequest, which queues a copy, looks up the item by category and id and passes it to
 * PlayAction; PlayQueued sends an already queued request down the same path.
 */
#include "social/ActionManager.h"

#include "app/BaseTool.h"
#include "app/IniFile.h"
#include "platform/files/Directory.h"
#include "platform/files/File.h"
#include "platform/files/PrivateProfile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramStarter.h"
#include "platform/window/Messages.h"
#include "platform/window/Wnd.h"
#include "social/DialogActionBoard.h"
#include "social/GameActionListion.h"

#include <cstring>
#include <string_view>

namespace {

constexpr const char* kCatalogue = "config\\actionconfig.ini";
constexpr const char* kActionFolder = "VorMagicAction\\";
constexpr const char* kShowProgram = "VorFlashShow.exe";

// A value of the catalogue, cut to the longest value that is read (buffer of longest + 1).
std::string ReadValue(const char* section, const std::string& key, std::size_t longest,
                      const std::string& file, const char* defaultValue = "") {
    std::vector<char> buffer(longest + 1, '\0');
    GetPrivateProfileString(section, key.c_str(), defaultValue, buffer.data(),
                            static_cast<DWORD>(buffer.size()), file.c_str());
    // The conversion stops at the first zero byte, so the unused rest of the buffer is dropped.
    return buffer.data();
}

int ReadNumber(const char* section, const std::string& key, std::size_t longest,
               const std::string& file, const char* defaultValue = "") {
    return CIniFile::Atoi(ReadValue(section, key, longest, file, defaultValue));
}

// A pair replaces its default only when it has a value.
void ReadPair(const char* section, const char* key, std::size_t longest, const std::string& file,
              int& first, int& second) {
    const std::string value = ReadValue(section, key, longest, file);
    if (value.empty())
        return;
    // Both elements are read without a look at the size, so the split has to yield at least two
    // numbers.
    const std::vector<int> numbers = CIniFile::SplitNumbers(value, 2);
    first = numbers[0];
    second = numbers[1];
}

// A regular file is there (a folder of that name does not count).
bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

} // namespace

CActionManager::CActionManager(CWnd* owner, CGameActionListion* listener, CBaseTool* directory,
                               CAvatarBoards* boards)
    : m_pDirectory(directory), m_pOwner(owner), m_pListener(listener), m_pBoards(boards) {}

CActionManager::~CActionManager() = default;

void CActionManager::LoadConfig() {
    if (m_bLoaded)
        return;
    // Set before the folder is read, so a failed lookup is not tried again; ShowActionBoard then
    // opens the picker with an empty catalogue rather than showing its message.
    m_bLoaded = true;
    char folder[255];
    if (!CBaseTool::ReadAppPath(folder, sizeof folder) || folder[0] == '\0')
        return;
    m_strInstallFolder = folder;
    LoadCatalogue(m_strInstallFolder);
    PreloadPreviews();
}

// Items are appended and nothing is cleared, so a second run would double the catalogue; the
// m_bLoaded test in LoadConfig prevents that. The PUBLIC section is read first because its show
// size is the default for the items.
void CActionManager::LoadCatalogue(const std::string& installFolder) {
    const std::string file = installFolder + "\\" + kCatalogue;
    const std::string actions = installFolder + "\\" + kActionFolder;
    ReadPair("PUBLIC", "previewpicsize", 9, file, m_nPreviewWidth, m_nPreviewHeight);
    ReadPair("PUBLIC", "boardsize", 9, file, m_nBoardWidth, m_nBoardHeight);
    int showWidth = 250;
    int showHeight = 250;
    ReadPair("PUBLIC", "showsize", 9, file, showWidth, showHeight);
    const int types = Clamp(ReadNumber("PUBLIC", "typecount", 7, file), 0, MaxTypes);
    for (int type = 0; type < types; ++type) {
        const std::string section = "TYPE" + std::to_string(type);
        m_mapTypeNames[type] = ReadValue(section.c_str(), "name", 31, file);
        const int count =
            Clamp(ReadNumber(section.c_str(), "itemcount", 11, file), 0, MaxItemsPerType);
        // One record per type, re-used for its items: an item without its own show file plays
        // the one of the item before it.
        ActionItem item;
        item.category = static_cast<std::int16_t>(type);
        for (int index = 0; index < count; ++index) {
            const std::string key = "item" + std::to_string(index);
            const char* s = section.c_str();
            const std::string swf = ReadValue(s, key + "swf", 254, file);
            // The folder is put in front only when there is a name. Otherwise showFile would never
            // be empty, and PlayAction could not tell an action that plays nothing.
            if (!swf.empty())
                item.showFile = actions + swf;
            item.priceTip = ReadValue(s, key + "pricetip", 254, file);
            item.tipMaxLen = ReadNumber(s, key + "tipmaxlen", 4, file);
            item.windowless = ReadNumber(s, key + "windowless", 4, file, "1");
            // The record still holds the previous item's tip, which would otherwise pass to an
            // item that takes no message.
            item.defaultTip.clear();
            // The test also protects the subtraction: a length of 0 less 1 would wrap to a huge
            // unsigned buffer size. A length of 20 reads at most 19 bytes.
            if (item.tipMaxLen > 0)
                item.defaultTip = ReadValue(s, key + "defaulttip",
                                            static_cast<std::size_t>(item.tipMaxLen) - 1, file);
            item.previewPath = actions + ReadValue(s, key + "preview", 254, file);
            item.showType = ReadNumber(s, key + "showtype", 1, file);
            const std::string size = ReadValue(s, key + "showsize", 11, file);
            // Reset for each item, since the re-used record may carry a size of the item before
            // it.
            item.showWidth = showWidth;
            item.showHeight = showHeight;
            // Five characters are just enough for two two-digit numbers and a separator; anything
            // shorter, an absent value included, keeps the default size.
            if (size.size() >= 5) {
                const std::vector<int> numbers = CIniFile::SplitNumbers(size, 2);
                item.showWidth = numbers[0];
                item.showHeight = numbers[1];
            }
            item.showPos = ReadNumber(s, key + "showpos", 1, file);
            item.id = ReadNumber(s, key + "ID", 9, file);
            item.name = ReadValue(s, key + "name", 254, file);
            m_vecItems.push_back(item);
        }
    }
}

// An item whose file cannot be opened, is too large or reads short is passed over with hasPreview
// still false, so a later call tries it again and leaves the loaded ones alone.
void CActionManager::PreloadPreviews() {
    for (ActionItem& item : m_vecItems) {
        if (item.hasPreview)
            continue;
        CFile file;
        if (!file.Open(item.previewPath.c_str(), CFile::modeRead | CFile::shareDenyWrite))
            continue;
        // The length is checked before the buffer is made, so an oversized file costs no memory.
        const std::uint64_t length = file.GetLength();
        if (length > MaxPreviewBytes)
            continue;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length), 0);
        // A short read discards the bytes, so preview holds a whole file or nothing.
        if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
            continue;
        item.preview = std::move(bytes);
        item.hasPreview = true;
    }
}

namespace {

// A static inside the function is built on first use, so an opener can be set however early the
// call comes. All managers share it.
CActionManager::BoardOpener& Opener() {
    static CActionManager::BoardOpener opener;
    return opener;
}

} // namespace

void CActionManager::SetBoardOpener(BoardOpener opener) {
    Opener() = std::move(opener);
}

void CActionManager::ShowActionBoard(int left, int top, int right, int bottom,
                                     std::uint32_t targetId) {
    if (!m_bLoaded) {
        AfxMessageBox("没有初始化动作列表！");
        return;
    }
    if (Opener()) {
        Opener()(*this, CRect(left, top, right, bottom), targetId);
        return;
    }
    CDialogActionBoard::Open(*this, m_pOwner, CRect(left, top, right, bottom), targetId);
}

// The first match wins when the catalogue repeats an id within a category. The pointer goes into
// m_vecItems and is good only until that vector grows or is rearranged, which callers of Items()
// can do.
ActionItem* CActionManager::FindAction(std::int32_t category, std::int32_t actionId) {
    for (ActionItem& item : m_vecItems)
        if (item.category == category && item.id == actionId)
            return &item;
    return nullptr;
}

const ActionRequest* CActionManager::FindQueuedRequest(std::int16_t serial, std::int32_t category,
                                                       std::int32_t actionId) const {
    for (const auto& queued : m_queue)
        if (queued->serial == serial && queued->category == category &&
            queued->actionId == actionId)
            return queued.get();
    return nullptr;
}

// Stores a copy, so the caller's record may go away afterwards. A request with the same serial,
// category and action id is dropped even when its text or receiver differs. Each copy has its own
// allocation, so growth of the queue leaves pointers to earlier entries valid.
void CActionManager::QueueRequest(const ActionRequest* request) {
    if (request == nullptr ||
        FindQueuedRequest(request->serial, request->category, request->actionId) != nullptr)
        return;
    m_queue.push_back(std::make_unique<ActionRequest>(*request));
}

void CActionManager::OnActionRequest(const ActionRequest* request) {
    if (request == nullptr)
        return;
    // Queued before the checks, so a request that cannot be played now still has an entry that
    // PlayQueued accepts later.
    QueueRequest(request);
    const ActionItem* item = FindAction(request->category, request->actionId);
    if (item == nullptr || !FileExists(item->showFile))
        return;
    PlayAction(request);
}

void CActionManager::PlayQueued(const ActionRequest* request) {
    // Only addresses are compared until one matches, so a stale pointer does no harm.
    // OnActionRequest then finds this very entry by its keys and adds none, which leaves the queue
    // unchanged during the loop.
    for (const auto& queued : m_queue)
        if (queued.get() == request) {
            OnActionRequest(request);
            return;
        }
}

CRect CActionManager::ShowRect(const ActionItem& item, const CRect& view, const CRect& anchor) {
    const bool overAvatar = item.showPos == 0;
    const CRect& centre = overAvatar ? anchor : view;
    const int cx = (centre.left + centre.right) / 2;
    const int cy = (centre.top + centre.bottom) / 2;
    // Halves are truncated, so an odd size loses a pixel: a width of 251 around centre 400 gives
    // 275 to 525, which is 250 wide.
    const int hw = item.showWidth / 2;
    const int hh = item.showHeight / 2;
    CRect show(cx - hw, cy - hh, cx + hw, cy + hh);
    if (!overAvatar)
        return show;
    // The order decides what happens when the show is larger than the view, as the later
    // correction wins. In a view from 0 to 200, a show from -25 to 225 first moves to 0 to 250 and
    // then to -50 to 200, so the right edge fits and the left is cut. Top and bottom behave alike.
    if (show.left < view.left)
        show.OffsetRect(view.left - show.left, 0);
    if (show.right > view.right)
        show.OffsetRect(view.right - show.right, 0);
    if (show.top < view.top)
        show.OffsetRect(0, view.top - show.top);
    if (show.bottom > view.bottom)
        show.OffsetRect(0, view.bottom - show.bottom);
    return show;
}

std::string CActionManager::CommandLine(const std::string& program, const std::string& showFile,
                                        const CRect& show, HWND window, const char* text,
                                        std::int32_t windowless) {
    // The search is bounded by the field because a received text may fill it without a zero byte;
    // then all TextSize bytes are used. A null text counts as empty.
    const void* end = text ? std::memchr(text, 0, ActionRequest::TextSize) : nullptr;
    const std::size_t textLength =
        text == nullptr  ? 0
        : end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text)
                         : ActionRequest::TextSize;
    std::string line = "\"" + program + "\" /" + showFile;
    // The window handle is written as a signed 32-bit decimal number, like the four coordinates.
    for (const int number : {show.left, show.top, show.right, show.bottom,
                             static_cast<int>(static_cast<std::int32_t>(window))})
        line += "#" + std::to_string(number);
    line += "#";
    line.append(text ? text : "", textLength);
    line += "#" + std::to_string(windowless);
    return line;
}

void CActionManager::PlayAction(const ActionRequest* request) {
    if (request == nullptr)
        return;
    const ActionItem* item = FindAction(request->category, request->actionId);
    if (item == nullptr)
        return;
    CRect view;
    if (m_pOwner != nullptr)
        m_pOwner->GetWindowRect(&view);
    HWND window = m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : 0;
    // Starting from the view means that an item meant for an avatar is centred on the main view
    // when no board window is found.
    CRect anchor = view;
    if (item->showPos == 0 && request->receiverId != 0 && m_pBoards != nullptr) {
        const auto receiver = static_cast<std::uint32_t>(request->receiverId);
        if (const HWND board = m_pBoards->FindBoardWindow(receiver)) {
            // The command line then names the board's window instead of the owner's.
            window = board;
            // The board is enlarged before its rectangle is asked for, so the answer is taken
            // after the change of size.
            m_pBoards->SetBoardBig(receiver, TRUE);
            if (m_pListener != nullptr) {
                anchor = m_pListener->GetActionShowRect(receiver);
                // The listener's rectangle is in the owner's client coordinates while view is in
                // screen coordinates; ShowRect compares the two, so they must agree.
                if (m_pOwner != nullptr)
                    m_pOwner->ClientToScreen(&anchor);
            }
        }
    }
    const CRect show = ShowRect(*item, view, anchor);
    const std::string program = m_strInstallFolder + "\\" + kShowProgram;
    // Checked before the show file, so a missing program is reported even for an action that has
    // nothing to play.
    if (!FileExists(program)) {
        AfxMessageBox("缺少文件无法显示动作，建议重新安装该游戏！");
        return;
    }
    if (item->showFile.empty())
        return;
    WinExec(
        CommandLine(program, item->showFile, show, window, request->text, item->windowless).c_str(),
        SW_SHOWNORMAL);
}

// Only passes the request to the listener; it is neither queued nor played here.
void CActionManager::SendAction(const ActionRequest* request) {
    if (request != nullptr && m_pListener != nullptr)
        m_pListener->SendAction(request);
}
