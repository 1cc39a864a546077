# The regular-expression wrapper uses PCRE2 for UTF-16.
target_link_libraries(${name} PUBLIC pcre2-16)
