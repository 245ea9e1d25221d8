# flow content files
list(APPEND CONTENT_SOURCES
)
