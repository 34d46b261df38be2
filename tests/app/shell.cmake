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

# The composed board picture needs the Qt picture readers (the piece strip is drawn through the
# image holder).
junqi_add_test(app_board_picture_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BoardPictureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceImage.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/drawing/QtTestSupport.cpp
  LIBS app platform_qt_paint
  ENVIRONMENT FONTCONFIG_FILE=${JUNQI_FONTCONFIG_FILE})
target_compile_definitions(app_board_picture_tests PRIVATE JUNQI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_include_directories(app_board_picture_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform/shell)
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_link_libraries(app_board_picture_tests PRIVATE Qt6::Gui)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ReferenceImage.cpp
  PROPERTIES COMPILE_OPTIONS -fexec-charset=UTF-8)
