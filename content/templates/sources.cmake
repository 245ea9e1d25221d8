# Templates made in code. (The template library itself is listed with the data loader.)
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsLayers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanetMeshes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanetTemplates.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/shooting_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/space_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/hits_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/special_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/hud_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/coins_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/menututorials_sources.cmake)
