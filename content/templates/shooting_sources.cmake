# The launcher, its balls and the special-ball bar, made in code.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BallTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LauncherTemplates.cpp
)
