# Drawing: the Qt-free device contexts, bitmaps and images of platform/gdi, and (platform/qt/paint)
# the Qt part that renders text and decodes pictures behind the core's interfaces.
target_sources(platform PRIVATE
  gdi/Bitmap.cpp
  gdi/BmpFile.cpp
  gdi/DC.cpp
  gdi/GdiObjects.cpp
  gdi/PaintBackend.cpp
  gdi/PixelSurface.cpp
  gdi/Resources.cpp
  gdi/WideText.cpp
)
