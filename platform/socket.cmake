# The socket control: the Qt-free interface and proxy handshakes, and the Qt control on
# QTcpSocket (part of the Qt backend library).
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/net/ProxyHandshake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net/SocketControl.cpp
)
find_package(Qt6 REQUIRED COMPONENTS Network)
target_sources(platform_qt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/qt/net/QtSocketControl.cpp)
target_link_libraries(platform_qt PUBLIC Qt6::Network)
