# The effects shot balls leave where they strike the planet, made in code.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HitEffects.cpp
)
