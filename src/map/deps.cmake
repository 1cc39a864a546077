# Map objects read the event-floor kinds of the game database (names and sprite ids).
target_link_libraries(${name} PUBLIC database)
# Floors read warp destinations from event scripts with the script tokenizer.
target_link_libraries(${name} PUBLIC script)
