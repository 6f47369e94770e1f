# Extra set-up of test_tools (included by tests/CMakeLists.txt with ${name} set): the generator library,
# decoders to check its output, and the built pack.
target_link_libraries(${name} PRIVATE assetgen PNG::PNG JPEG::JPEG Freetype::Freetype PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
target_compile_definitions(${name} PRIVATE RINK_FONT_LATIN="${RINK_FONT_LATIN}" RINK_FONT_CJK="${RINK_FONT_CJK}"
                                           RINK_ASSET_NAME_LABELS=$<BOOL:${RINK_ASSET_NAME_LABELS}>)
add_dependencies(${name} assets)
