/*
 * Turns picture bytes, fetched through the installed loader by id or read from a file, into new
 * bitmap and icon objects. LoadBitmap, LoadIcon and LoadImage differ only in where the bytes come
 * from; all end in BitmapFromBytes or IconFromBytes, which return nullptr when nothing can be
 * decoded. The loader is shared by the whole program, so SetResourceLoader has to run before the
 * first load by id.
 */
#include "platform/gdi/Resources.h"

#include "platform/base/Path.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/PaintBackend.h"

#include <cstdio>
#include <memory>

namespace {

constexpr std::size_t MaximumImageFileBytes = 64u << 20;

// A function-local static is built on first use, so a loader can be installed even while other
// files' globals are still being initialised.
ResourceLoader& Loader() {
    static ResourceLoader loader;
    return loader;
}

bool LoadResourceBytes(ResourceKind kind, LPCSTR name, std::vector<std::uint8_t>& bytes) {
    // An empty std::function throws when called, so it is tested first. A null name counts as an
    // id and reaches the loader as 0.
    if (!IS_INTRESOURCE(name) || !Loader())
        return false;
    const auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    return Loader()(kind, id, bytes);
}

HBITMAP BitmapFromBytes(const std::vector<std::uint8_t>& bytes) {
    std::optional<PixelSurface> surface = DecodeBmp(bytes.data(), bytes.size());
    if (!surface) {
        // Other formats (a skin may hold any picture under a bitmap's name) through the decoder.
        ImageDecoder* decoder = GetImageDecoder();
        DecodedImage image;
        if (!decoder || !decoder->Decode(bytes.data(), bytes.size(), image) || image.frames.empty())
            return nullptr;
        const PixelSurface& frame = image.frames.front();
        // Bitmaps are opaque while decoded frames are premultiplied, so the first frame is laid
        // over black: 0x80400000 becomes 0xFF400000. Further frames are dropped.
        PixelSurface opaque(frame.Width(), frame.Height(), PixelFormat::Colour);
        for (int row = 0; row < frame.Height(); ++row)
            for (int column = 0; column < frame.Width(); ++column)
                opaque.At(column, row) = BlendOver(0xFF000000u, frame.At(column, row));
        surface = std::move(opaque);
    }
    auto* bitmap = new GdiBitmapObject;
    bitmap->surface = std::make_shared<PixelSurface>(std::move(*surface));
    return bitmap;
}

HICON IconFromBytes(const std::vector<std::uint8_t>& bytes) {
    ImageDecoder* decoder = GetImageDecoder();
    DecodedImage image;
    if (!decoder || !decoder->Decode(bytes.data(), bytes.size(), image) || image.frames.empty())
        return nullptr;
    auto* icon = new GdiIconObject;
    // Every decoded image is kept, as the size to draw is not known yet.
    icon->images = std::move(image.frames);
    return icon;
}

} // namespace

void SetResourceLoader(ResourceLoader loader) {
    Loader() = std::move(loader);
}

bool ReadWholeFile(LPCSTR gbkPath, std::size_t maximumBytes, std::vector<std::uint8_t>& bytes) {
    if (!gbkPath)
        return false;
    const std::string path = PosixPathFromWindows(gbkPath);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        return false;
    bytes.clear();
    std::uint8_t buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // Checked before appending, so bytes never grows past the limit. On this failure it still
        // holds what was read so far, so callers must go by the result.
        if (bytes.size() + got > maximumBytes)
            return false;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // fread gives 0 both at the end of the file and on an error; only ferror tells a complete file
    // from a broken read.
    return !std::ferror(file.get());
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
    std::vector<std::uint8_t> bytes;
    if (!LoadResourceBytes(ResourceKind::Bitmap, name, bytes))
        return nullptr;
    return BitmapFromBytes(bytes);
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    std::vector<std::uint8_t> bytes;
    if (!LoadResourceBytes(ResourceKind::Icon, name, bytes))
        return nullptr;
    return IconFromBytes(bytes);
}

HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int, int, UINT flags) {
    if (type != IMAGE_BITMAP && type != IMAGE_ICON)
        return nullptr;
    if (!(flags & LR_LOADFROMFILE))
        return type == IMAGE_BITMAP ? static_cast<HANDLE>(LoadBitmap(module, name))
                                    : static_cast<HANDLE>(LoadIcon(module, name));
    // Here name must be a real string pointer; null or an id would be read as a path.
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(name, MaximumImageFileBytes, bytes))
        return nullptr;
    return type == IMAGE_BITMAP ? static_cast<HANDLE>(BitmapFromBytes(bytes))
                                : static_cast<HANDLE>(IconFromBytes(bytes));
}
