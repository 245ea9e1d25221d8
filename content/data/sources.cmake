# The data loader and the template library it resolves names through.
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameDataLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../templates/TemplateLibrary.cpp
)
