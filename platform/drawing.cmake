# Drawing: the Qt-free device contexts, bitmaps and images of platform/gdi, and (platform/qt/paint)
# the Qt part that renders text and decodes pictures behind the core's interfaces.
target_sources(platform PRIVATE
  base/WideText.cpp
  gdi/Bitmap.cpp
  gdi/BmpFile.cpp
  gdi/DC.cpp
  gdi/DCBlit.cpp
  gdi/DCShapes.cpp
  gdi/DCText.cpp
  gdi/GdiObjects.cpp
  gdi/GdiplusGraphics.cpp
  gdi/GdiplusImage.cpp
  gdi/GifFrameDelays.cpp
  gdi/PaintBackend.cpp
  gdi/PixelSurface.cpp
  gdi/Resources.cpp
  gdi/WindowDC.cpp
)

# The Qt part, linked by the program and by the tests that draw text or decode pictures.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_library(platform_qt_paint STATIC
  qt/paint/QtImageDecoder.cpp
  qt/paint/QtPainting.cpp
  qt/paint/QtTextRenderer.cpp
)
target_link_libraries(platform_qt_paint PUBLIC platform Qt6::Gui)
# The program's Qt start installs the Qt drawing services.
target_link_libraries(platform_qt PUBLIC platform_qt_paint)
# Qt's and the standard library's headers hold literals that GBK cannot encode; the code here has
# ASCII literals only, so it is compiled with the UTF-8 execution character set.
target_compile_options(platform_qt_paint PRIVATE -fexec-charset=UTF-8)
# The project's fontconfig file, for the tests' FONTCONFIG_FILE.
set(JUNQI_FONTCONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/qt/fonts.conf CACHE INTERNAL "")
