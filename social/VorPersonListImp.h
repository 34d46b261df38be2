#pragma once
// CVorPersonListImp: the person-list pane around the person-list control
// (platform/ui/PersonListCtrl.h): its columns, colours, head pictures and rows. The control
// copies every record it is handed, so the pane may pass a record that lives only for the call.
// While the control could not be created every list operation does nothing. CTablePersonListImp
// supplies the control and the head pictures. Game thread only.

#include "app/VRoomImp.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PersonListCtrl.h"
#include "social/GameMenu.h"

#include <cstdint>
#include <memory>

class CHeadPicList;
struct PlayerRecord;

inline constexpr UINT PersonListControlId = 0x8009;

// A column handed to the control: its title and its id (which field it shows).
struct PersonListColumn {
    const char* title = nullptr; // GBK
    std::int16_t id = -1;
};

class CVorPersonListImp : public CVRoomImp {
public:
    CVorPersonListImp();
    ~CVorPersonListImp() override;

    // The built-in colours, then the skin's for the keys it holds; the head pictures.
    void Init() override;
    void ApplyConfig() override {}
    // Keeps both windows and creates the control; a failure shows "创建人员列表错误" and gives
    // FALSE, a success calls OnCreated.
    BOOL Create(CWnd* parent, CWnd* owner) override;
    // Moves the control without changing its z-order; nothing without a control.
    void Move(int x, int y, int width, int height) override;
    virtual bool CreateListControl(CWnd* parent) = 0;
    virtual CHeadPicList* GetHeadPicList() = 0;
    virtual void OnControlCreated() {}
    void OnCreated() { OnControlCreated(); }

    void SetMe(const PlayerRecord* record);
    void AddPerson(const PlayerRecord* record);
    void RemovePerson(const PlayerRecord* record);
    void Refresh();
    void AddColumn(const PersonListColumn& column);
    void ClearColumns();
    void Clear();
    void LoadContextMenu(UINT menuId);
    // The control's setting operation.
    void SetSetting(int value);

    CPersonListCtrl* GetListControl() const;
    // The id of the record last given to SetMe (0 before); the record itself is not kept, as the
    // registry may refill or free it.
    std::uint32_t MeId() const { return m_nMeId; }
    const CGameMenu& ContextMenu() const { return m_gameMenu; }

protected:
    std::unique_ptr<CPersonListCtrl> m_pList;

private:
    std::uint32_t m_nMeId = 0;
    CImageList m_headImages;
    CImageList m_secondImages;
    CMenu m_contextMenu;
    CGameMenu m_gameMenu;
};

class CTablePersonListImp : public CVorPersonListImp {
public:
    bool CreateListControl(CWnd* parent) override;
    // The application's head pictures (loaded on first use).
    CHeadPicList* GetHeadPicList() override;
};

// The head pictures the table's list shows, process-wide.
CHeadPicList& TableHeadPictures();
