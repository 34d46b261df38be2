# The window system: the Qt-free core (windows, messages, timers, loops, input routing, regions,
# the painting seam and the headless backend), the test driver, and the Qt backend.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/HeadlessBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/Input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/MessageLoop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/Painting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/Region.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/Timers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/WindowSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/Wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/WndGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/WndMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/WndPainting.cpp
)

# The window test driver and the headless harness (no Qt).
add_library(platform_window_testing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/testing/WindowTestDriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/testing/HeadlessWindowHarness.cpp
)
target_link_libraries(platform_window_testing PUBLIC platform)
target_link_libraries(platform_testing INTERFACE platform_window_testing)

# The Qt backend: every native window a QWidget. Linked by the program and the window tests,
# never by the model and protocol tests.
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui)
add_library(platform_qt STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qt/window/NativeWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt/QtApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt/ui/QtMessageBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt/window/QtWindowBackend.cpp
)
target_link_libraries(platform_qt PUBLIC platform Qt6::Widgets Qt6::Gui)
# Qt's headers hold literals that GBK cannot encode; this code has ASCII literals only.
target_compile_options(platform_qt PRIVATE -fexec-charset=UTF-8)

# The harness of the window tests on the Qt backend (offscreen, manual clock).
add_library(platform_qt_testing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qt/testing/QtWindowHarness.cpp
)
target_link_libraries(platform_qt_testing PUBLIC platform_qt platform_window_testing)
target_compile_options(platform_qt_testing PRIVATE -fexec-charset=UTF-8)
target_compile_definitions(platform_qt_testing PRIVATE
  JUNQI_FONTCONFIG_FILE="${CMAKE_CURRENT_LIST_DIR}/qt/fonts.conf")
