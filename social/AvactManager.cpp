/*
 * Keeps two collections keyed by person: entries saying what someone wears, and the windows built
 * from those entries. Init stores the configuration before it makes either, because the default
 * avatar paths and picture geometry are copied into them as they are created. An avatar message
 * first rewrites entries, then a second pass over the directory updates or creates the windows.
 * Both routes end in PlaceBoards, which fetches the rectangles and moves the windows.
 */
#include "social/AvactManager.h"

#include "app/BaseTool.h"
#include "model/PlayerRecord.h"
#include "platform/files/PrivateProfile.h"
#include "platform/ui/MessageBox.h"
#include "social/AvactBoard.h"

#include <algorithm>
#include <cstring>

namespace {

// The avatar windows' child ids: a range of their own among the main view's children.
constexpr UINT firstBoardId = 0x7A00;

// A seated player has a negative watchno; 0 already counts as a watcher.
bool IsWatcher(const PlayerRecord& person) {
    return person.watchno >= 0;
}

// The buffer starts at full size and is then cut to the count the call returns, which excludes the
// terminating NUL. A missing key therefore gives an empty string, and a value longer than size - 1
// characters arrives truncated.
std::string ProfileText(const char* key, DWORD size, const std::string& file) {
    std::string value(size, '\0');
    const DWORD length =
        GetPrivateProfileString("PUBLIC", key, "", value.data(), size, file.c_str());
    value.resize(length);
    return value;
}

} // namespace

CAvactManager::CAvactManager(CWnd* parent, CGameActionListion* listener, CBaseTool* directory)
    : m_pParent(parent), m_pListener(listener), m_pDirectory(directory) {}

CAvactManager::~CAvactManager() = default;

void CAvactManager::Init() {
    char folder[255];
    // A successful read of an empty path counts as no folder. OnAvatarData tests this flag too:
    // without a folder, no received file name is used.
    m_bHasInstallFolder = CBaseTool::ReadAppPath(folder, sizeof folder) && folder[0] != '\0';
    if (m_bHasInstallFolder) {
        const std::string install = folder;
        m_strShowFolder = install + "\\VorShow\\";
        m_strAdvertFolder = install + "\\VorADV\\";
        CBaseTool::CreateDirectoryPath(m_strShowFolder.c_str());
        CBaseTool::CreateDirectoryPath(m_strAdvertFolder.c_str());
        LoadAdvertList((install + "\\config\\advrss.xml").c_str());

        const std::string config = install + "\\config\\avatarconfig.ini";
        const std::string female = ProfileText("defaultavatarfemale", 255, config);
        // The empty check keeps the default empty when the key is missing; without it the default
        // would become the bare show folder path.
        if (!female.empty()) {
            m_strDefaultFemale = m_strShowFolder + female;
        }
        const std::string male = ProfileText("defaultavatarmale", 255, config);
        if (!male.empty()) {
            m_strDefaultMale = m_strShowFolder + male;
        }
        m_strBuyUrl = ProfileText("buyurl", 1024, config);
        int width = 0, height = 0;
        CBaseTool::ReadIniIntPair("PUBLIC", "AvactOrigionSize", width, height, config.c_str());
        m_szPicture = CSize(width, height);
        CBaseTool::ReadIniInts4("PUBLIC", "AvactCoreRect", m_rcCore.left, m_rcCore.top,
                                m_rcCore.right, m_rcCore.bottom, config.c_str());
    }
    for (PlayerRecord* person : m_pDirectory->Persons()) {
        if (IsWatcher(*person)) {
            continue;
        }
        MakeBoard(EntryFor(*person));
    }
    PlaceBoards();
}

// Returns the person's entry, first appending one that wears the default avatar if there is none.
// The reference points into m_entries, so it holds only until the next append.
AvatarShowEntry& CAvactManager::EntryFor(const PlayerRecord& person) {
    if (AvatarShowEntry* entry = FindEntry(person.id)) {
        return *entry;
    }
    AvatarShowEntry entry;
    entry.personId = person.id;
    entry.showType = 0;
    entry.showFile = GetDefaultAvatar(&person);
    m_entries.push_back(std::move(entry));
    return m_entries.back();
}

void CAvactManager::MakeBoard(const AvatarShowEntry& entry) {
    auto board = std::make_unique<CAvactBoard>(this, entry);
    // The number of boards kept is the offset: with an empty map the id is 0x7A00, with three
    // boards 0x7A03.
    const UINT id = firstBoardId + static_cast<UINT>(m_boards.size());
    board->CreateShow(m_pParent, id);
    board->SetPictureSize(m_szPicture);
    board->SetCoreRect(m_rcCore);
    // The board is stored even when CreateShow failed. It then has no window handle, so the next
    // accepted avatar message builds another, and this assignment destroys the old one.
    m_boards[entry.personId] = std::move(board);
}

void CAvactManager::OnAvatarData(std::span<const std::uint8_t> body) {
    const auto records = ParseAvatarRecords(body);
    // Parsing covers the whole body before anything is touched, so a rejected message leaves
    // entries and windows as they were.
    if (!records) {
        AfxMessageBox("形象秀数据发送错误！");
        return;
    }
    for (const AvatarShowRecord& record : *records) {
        const PlayerRecord* person = m_pDirectory->FindPerson(record.personId);
        if (person == nullptr) {
            continue;
        }
        // If one message holds two records for the same person, they land in the same entry and
        // the later one wins.
        AvatarShowEntry& entry = EntryFor(*person);
        entry.personId = record.personId;
        // The raw record is kept even when its file name is refused below.
        entry.record = record;
        // The name comes from the wire: only a plain name inside the show folder is taken.
        if (m_bHasInstallFolder && IsPlainShowFileName(record.showFile)) {
            entry.showType = record.showType;
            entry.showFile = m_strShowFolder + record.showFile;
        } else {
            // Type and file change together; a Flash type left from an earlier show would
            // otherwise be paired with the default avatar's path.
            entry.showType = 0;
            entry.showFile = GetDefaultAvatar(person);
        }
    }
    // This pass walks the directory, not the message, so players who joined after Init get a
    // window and those the message did not mention are refreshed as well.
    for (PlayerRecord* person : m_pDirectory->Persons()) {
        if (IsWatcher(*person)) {
            continue;
        }
        const AvatarShowEntry& entry = EntryFor(*person);
        if (CAvactBoard* board = FindBoard(person->id); board && board->GetSafeHwnd() != 0) {
            board->UpdateShow(entry);
        } else {
            MakeBoard(entry);
        }
    }
    PlaceBoards();
}

void CAvactManager::PlaceBoards() {
    for (auto& [personId, board] : m_boards) {
        // A handle can outlive its window, for example once the parent has destroyed its children,
        // so IsWindow is asked as well.
        if (board->GetSafeHwnd() == 0 || !IsWindow(board->GetSafeHwnd())) {
            continue;
        }
        // Without a listener the boards keep the rectangles they already had.
        if (m_pListener != nullptr) {
            board->SetRects(m_pListener->GetActionShowRect(personId),
                            m_pListener->GetSeatShowRect(personId));
        }
        // Read after SetRects, because it picks from the rectangles just stored.
        const CRect rect = board->GetCurrentRect();
        board->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

CAvactBoard* CAvactManager::FindBoard(std::uint32_t personId) const {
    const auto found = m_boards.find(personId);
    return found != m_boards.end() ? found->second.get() : nullptr;
}

HWND CAvactManager::FindBoardWindow(std::uint32_t personId) {
    const CAvactBoard* board = FindBoard(personId);
    return board != nullptr ? board->GetSafeHwnd() : 0;
}

void CAvactManager::SetBoardBig(std::uint32_t personId, BOOL big) {
    if (CAvactBoard* board = FindBoard(personId); board && board->GetSafeHwnd() != 0) {
        board->SetBig(big);
    }
}

// Linear search; nullptr when the person has no entry. The pointer is valid until an entry is
// appended.
AvatarShowEntry* CAvactManager::FindEntry(std::uint32_t personId) {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [personId](const AvatarShowEntry& entry) {
            return entry.personId == personId;
        });
    return found != m_entries.end() ? &*found : nullptr;
}

// A null record gets the male default, as does any sex other than 0.
const std::string& CAvactManager::GetDefaultAvatar(const PlayerRecord* record) const {
    return record != nullptr && record->sex == 0 ? m_strDefaultFemale : m_strDefaultMale;
}

void CAvactManager::LoadAdvertList(const char* path) {
    for (const AdvertEntry& entry : LoadAdvertFile(path, m_strAdvertFolder)) {
        AddAdvertEntry(entry);
    }
}

// The first entry with a number wins, also among duplicates within one list, since LoadAdvertList
// adds them one at a time.
void CAvactManager::AddAdvertEntry(const AdvertEntry& entry) {
    const bool known =
        std::any_of(m_adverts.begin(), m_adverts.end(),
                    [&](const AdvertEntry& kept) { return kept.number == entry.number; });
    if (!known) {
        m_adverts.push_back(entry);
    }
}
