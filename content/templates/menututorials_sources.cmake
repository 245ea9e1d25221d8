# The menu's lessons after certain levels (with the small balls they hand out) and the take-over
# screens that announce a new special ball.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MenuTutorials.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TakeOverTemplates.cpp
)
