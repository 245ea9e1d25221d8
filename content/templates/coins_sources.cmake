# coins content files
list(APPEND CONTENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CoinTemplates.cpp
)
