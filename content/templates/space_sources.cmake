# The things around the planet, made in code: satellites, shields and their shards, the funnel and the
# bonus coin.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BonusCoinTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FunnelTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SatelliteTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShieldLayouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShieldTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpaceLooks.cpp
)
