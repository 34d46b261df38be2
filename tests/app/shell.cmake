junqi_add_test(app_shell_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/IniFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameOptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BaseToolTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinAssetsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeadPicListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaveResourceTest.cpp
  LIBS app_shell platform_testing)
target_include_directories(app_shell_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform/shell)
target_compile_definitions(app_shell_tests PRIVATE JUNQI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
