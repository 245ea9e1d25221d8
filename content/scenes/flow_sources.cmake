# The scene flow: the simple screens, the closing scene, the ad break and take-over controllers, the
# placeholder advertisement and the pieces the flat screens are built from.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AdBreakScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BootSpinner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EndOfWorldsScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EndOfWorldsShow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlowScreens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaceholderAdScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenKit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TakeOverScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TapButton.cpp
)
