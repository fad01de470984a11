# GetVideo of a 1920 x 1080 frame: from the frame cache beside memcpy, and
# imported through the uncompressed importer.
if(TARGET uncompressed)
  add_executable(media_fetch_bench media_fetch_bench.cpp support/plugin_engine.cpp support/preference_items.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/media_writer.cpp)
  target_include_directories(media_fetch_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/plugins)
  target_link_libraries(media_fetch_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules media_fetch_bench
    luma_media_fetch luma_discovery)
  # The plug-in's calls into the engine bind to this program's engine.
  set_target_properties(media_fetch_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(media_fetch_bench PRIVATE
    LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
    UNCOMPRESSED_MODULE="$<TARGET_FILE:uncompressed>")
  add_dependencies(media_fetch_bench lumacore uncompressed)
endif()
