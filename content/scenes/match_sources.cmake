# The level scene's wiring helpers: the first ball, and the watcher of a run played without a person.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FirstBallHook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelRunReporter.cpp
)
