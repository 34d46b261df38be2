/*
 * Serves the Win32 resource calls from files and strings compiled into the program. FindResource
 * turns type and name into a pointer to an EmbeddedFile and passes it off as the handle, which
 * LoadResource hands on and LockResource and SizeofResource cast back. InstallModuleResources
 * gives the platform layer its own route to the same files, along with the menu and dialog
 * lookups.
 */
#include "res/ModuleResources.h"

#include "platform/base/Gbk.h"
#include "platform/ui/Menu.h"
#include "res/DialogTemplates.h"
#include "res/EmbeddedFiles.h"

#include <cstring>
#include <strings.h>

namespace {

struct StringEntry {
    UINT id;
    const char* text;
};

// The string table (GBK).
const StringEntry kStrings[] = {
    {127, "Lanvik军旗!\n\nTavi\n\n\nTaviron.Document\nTavi Document"},
    {129, "上一步"},
    {131, "被吃棋子"},
    {139, "下一步"},
    {61454, "和棋"},
    {61455, "认输"},
    {61459, "保存布局"},
    {61461, "加载布局"},
    {61465, "开始"},
    {61466, "新建布局"},
};

// Accepts the numeric types 2 (bitmap), 3 and 14 (icon and icon group, treated alike) and the name
// WAVE in any letter case. kind is written only when the result is true.
bool TypeOf(LPCSTR type, ResourceType& kind) {
    if (!type)
        return false;
    if (IS_INTRESOURCE(type)) {
        const auto number = reinterpret_cast<std::uintptr_t>(type);
        if (number == 2)
            kind = ResourceType::Bitmap;
        else if (number == 14 || number == 3)
            kind = ResourceType::Icon;
        else
            return false;
        return true;
    }
    if (strcasecmp(type, "WAVE") != 0)
        return false;
    kind = ResourceType::Wave;
    return true;
}

const EmbeddedFile* Find(ResourceType kind, LPCSTR name) {
    if (!name)
        return nullptr;
    // A resource name is either a small integer stored in the pointer or a real string, so it must
    // be classified before strcasecmp may dereference it. Numbers match only unnamed files, and
    // strings only named ones.
    const bool numbered = IS_INTRESOURCE(name);
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
        const EmbeddedFile& file = kEmbeddedFiles[i];
        if (file.type != kind)
            continue;
        if (numbered ? (!file.name && file.id == id)
                     : (file.name && strcasecmp(file.name, name) == 0))
            return &file;
    }
    return nullptr;
}

} // namespace

HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type) {
    ResourceType kind;
    if (!TypeOf(type, kind))
        return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<EmbeddedFile*>(Find(kind, name)));
}

// No memory is allocated: the handle still points to the table entry, so there is nothing to free.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    return resource;
}

const void* LockResource(HGLOBAL data) {
    return data ? static_cast<const EmbeddedFile*>(data)->data : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? static_cast<DWORD>(reinterpret_cast<const EmbeddedFile*>(resource)->size) : 0;
}

const char* FindStringResource(UINT id) {
    for (const StringEntry& entry : kStrings)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // An unknown id copies an empty text instead of leaving the buffer untouched.
    const char* text = FindStringResource(id);
    return static_cast<int>(CopyBounded(buffer, static_cast<std::size_t>(size), text ? text : "",
                                        text ? std::strlen(text) : 0));
}

void InstallModuleResources() {
    SetResourceLoader([](ResourceKind kind, UINT id, std::vector<std::uint8_t>& bytes) {
        // Any kind other than Bitmap is looked up as an icon. Id 0 becomes a null name, which Find
        // refuses.
        const EmbeddedFile* file =
            Find(kind == ResourceKind::Bitmap ? ResourceType::Bitmap : ResourceType::Icon,
                 MAKEINTRESOURCE(id));
        if (!file)
            return false;
        bytes.assign(file->data, file->data + file->size);
        return true;
    });
    SetMenuTemplateSource(&FindMenuTemplate);
    SetDialogTemplateSource(&FindDialogTemplate);
}
