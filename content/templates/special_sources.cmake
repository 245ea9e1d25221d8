# special content files
list(APPEND CONTENT_SOURCES
)
