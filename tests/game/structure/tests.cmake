# The floors check reads the game's sources from the source tree.
target_compile_definitions(${name} PRIVATE RINK_GAME_SOURCES="${CMAKE_SOURCE_DIR}/Classes")
