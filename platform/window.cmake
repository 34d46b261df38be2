# The window system: the Qt-free core (windows, messages, timers, loops, input routing, regions,
# the painting seam and the headless backend), the test driver, and the Qt backend.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeadlessBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageLoop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Painting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Region.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Timers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Wnd.cpp
)

# The window test driver and the headless harness (no Qt).
add_library(platform_window_testing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/testing/WindowTestDriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/testing/HeadlessWindowHarness.cpp
)
target_link_libraries(platform_window_testing PUBLIC platform)
target_link_libraries(platform_testing INTERFACE platform_window_testing)
