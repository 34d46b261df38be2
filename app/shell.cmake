# The application shell's services: the options file and its ini reader, the skin manager and
# the action skin, the configuration helpers of the social panes, head pictures and sounds.
add_library(app_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ActionSkin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseTool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeadPicList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveResource.cpp
)
target_link_libraries(app_shell PUBLIC model res platform)
target_link_libraries(app INTERFACE app_shell)
