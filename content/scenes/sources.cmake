# Scene builders and the content glue the application starts with.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../GameContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BootScene.cpp
)
# The planet's part of the level scene.
list(APPEND CONTENT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainPlanetScene.cpp)
# The whole level scene (its controller's helpers are listed with the match content).
list(APPEND CONTENT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/LevelScene.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/flow_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/match_sources.cmake)
