/*
 * Runs the person list on top of a control that the derived class supplies. Create stores the
 * windows, has CreateListControl make the control and then calls OnCreated; Init afterwards sets
 * the colours and builds the image lists. Init needs the control to exist: without one it only
 * makes sure the head pictures are loaded and returns. The row, column and setting calls are
 * passed on to the control and are dropped while it has no window.
 */
#include "social/VorPersonListImp.h"

#include "app/HeadPicList.h"
#include "app/SkinManager.h"
#include "model/PlayerRecord.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <string>

namespace {

// Ties a colour number of the control to its key in the skin's configuration and to the skin
// member that holds the value, so one loop can test the key and read the member.
struct SkinColour {
    int which;
    const char* key;
    COLORREF CSkinManager::*value;
};

// The five colours the skin may set, in the order they are applied.
constexpr SkinColour skinColours[] = {
    {1, "listbackcolor", &CSkinManager::m_crListBack},
    {2, "listselfbackcolor", &CSkinManager::m_crListSelfBack},
    {5, "listselectbkcolor", &CSkinManager::m_crListSelectBack},
    {7, "listtextcolor", &CSkinManager::m_crListText},
    {6, "listselectcolor", &CSkinManager::m_crListSelect},
};

} // namespace

CVorPersonListImp::CVorPersonListImp() = default;

CVorPersonListImp::~CVorPersonListImp() = default;

BOOL CVorPersonListImp::Create(CWnd* parent, CWnd* owner) {
    m_pParentWnd = parent;
    m_pOwnerWnd = owner;
    if (!CreateListControl(parent)) {
        AfxMessageBox("创建人员列表错误");
        return FALSE;
    }
    // Runs only after the control exists, so an override of OnControlCreated may use it at once.
    OnCreated();
    return TRUE;
}

CPersonListCtrl* CVorPersonListImp::GetListControl() const {
    // An object whose window has been destroyed counts as no control.
    return m_pList && m_pList->GetSafeHwnd() != 0 ? m_pList.get() : nullptr;
}

void CVorPersonListImp::Move(int x, int y, int width, int height) {
    if (CPersonListCtrl* list = GetListControl()) {
        list->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
    }
}

void CVorPersonListImp::Init() {
    if (CHeadPicList* pictures = GetHeadPicList(); pictures != nullptr) {
        pictures->EnsureLoaded();
    }
    CPersonListCtrl* list = GetListControl();
    if (list == nullptr) {
        return;
    }
    list->SetBackground(0);
    // Colours 3 and 4 do not appear in skinColours, so the values given here are final; the loop
    // below may replace the other five.
    list->SetColour(1, 0x324746);
    list->SetColour(2, 0x0064FF);
    list->SetColour(3, 0x0064FF);
    list->SetColour(6, 0);
    list->SetColour(4, 0xFF6400);
    list->SetColour(5, 0xEEC044);
    list->SetColour(7, 0);
    // A key the skin lacks keeps the built-in colour rather than the skin's zero.
    const CSkinManager* skin = GetSkin();
    for (const SkinColour& colour : skinColours) {
        // The null test comes first, so the later tests can read the skin. A configuration that
        // was not read counts as lacking every key.
        const bool missing = skin == nullptr || !skin->m_bConfigRead ||
                             std::find(skin->m_missingKeys.begin(), skin->m_missingKeys.end(),
                                       std::string(colour.key)) != skin->m_missingKeys.end();
        if (!missing) {
            list->SetColour(colour.which, skin->*colour.value);
        }
    }

    // Init may run more than once: the old lists are dropped first, so the pictures are numbered
    // from 0 again instead of being added behind the earlier ones.
    m_headImages.DeleteImageList();
    m_secondImages.DeleteImageList();
    m_headImages.Create(16, 16, ILC_COLORDDB | ILC_MASK, 8, 8);
    m_secondImages.Create(16, 16, ILC_COLORDDB | ILC_MASK, 4, 0);
    if (CHeadPicList* pictures = GetHeadPicList(); pictures != nullptr) {
        for (HICON icon : pictures->m_icons) {
            // An empty picture keeps its place, so picture n stays image n.
            if (m_headImages.Add(icon) < 0) {
                // Made at the first picture that cannot be added and then shared by all later
                // ones, as it is static.
                static GdiIconObject blank{{PixelSurface(16, 16, PixelFormat::Alpha)}};
                m_headImages.Add(&blank);
            }
        }
    }
    list->SetImageLists(&m_headImages, &m_secondImages);
}

void CVorPersonListImp::SetMe(const PlayerRecord* record) {
    if (record == nullptr) {
        return;
    }
    // Kept even while there is no control, so MeId does not depend on the window.
    m_nMeId = record->id;
    if (CPersonListCtrl* list = GetListControl()) {
        list->SetMe(record);
    }
}

void CVorPersonListImp::AddPerson(const PlayerRecord* record) {
    if (CPersonListCtrl* list = GetListControl()) {
        list->AddRow(record);
    }
}

void CVorPersonListImp::RemovePerson(const PlayerRecord* record) {
    if (CPersonListCtrl* list = GetListControl()) {
        list->RemoveRow(record);
    }
}

void CVorPersonListImp::Refresh() {
    if (CPersonListCtrl* list = GetListControl()) {
        list->Refresh();
    }
}

void CVorPersonListImp::AddColumn(const PersonListColumn& column) {
    if (CPersonListCtrl* list = GetListControl()) {
        list->AddColumn(column.title, column.id);
    }
}

void CVorPersonListImp::ClearColumns() {
    if (CPersonListCtrl* list = GetListControl()) {
        list->ClearColumns();
    }
}

void CVorPersonListImp::Clear() {
    if (CPersonListCtrl* list = GetListControl()) {
        list->ClearRows();
    }
}

void CVorPersonListImp::SetSetting(int value) {
    if (CPersonListCtrl* list = GetListControl()) {
        list->SetSetting(value);
    }
}

void CVorPersonListImp::LoadContextMenu(UINT menuId) {
    // The menu is loaded once; with a handle already present the load is skipped and menuId is not
    // looked at. If loading fails, m_gameMenu is left untouched.
    if (m_contextMenu.GetSafeHmenu() == nullptr && !m_contextMenu.LoadMenu(menuId)) {
        return;
    }
    if (CMenu* popup = m_contextMenu.GetSubMenu(0); popup != nullptr) {
        m_gameMenu.MakeOwnerDraw(popup->GetSafeHmenu());
    }
    m_gameMenu.SetItemSize(60, 20);
}

bool CTablePersonListImp::CreateListControl(CWnd* parent) {
    // The previous control is destroyed first, so a failure below leaves the pane with none rather
    // than with the old one.
    m_pList.reset();
    if (parent == nullptr) {
        return false;
    }
    auto list = std::make_unique<CPersonListCtrl>();
    if (!list->Create(WS_VISIBLE, RECT{0, 0, 0, 0}, parent, PersonListControlId)) {
        return false;
    }
    m_pList = std::move(list);
    return true;
}

CHeadPicList& TableHeadPictures() {
    // Built at the first call, so it does not depend on the order in which globals are
    // initialised.
    static CHeadPicList pictures;
    return pictures;
}

CHeadPicList* CTablePersonListImp::GetHeadPicList() {
    return &TableHeadPictures();
}
