# The special balls' effects: the bomb's blast, the colour bomb and its lines, the propeller missile.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BlastLook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElectricLineAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpecialTemplates.cpp
)
