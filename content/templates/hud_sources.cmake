# The level's displays, made in code: looks, buttons, the small templates, the lessons and the screens.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HudButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudLooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudPlusOnePop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudScreens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudTextShadow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudTutorialOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudTutorials.cpp
)
