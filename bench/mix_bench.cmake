# MixBlip of eight 48 kHz stereo tracks, directly and the high-quality way.
if(TARGET uncompressed)
  add_executable(mix_bench mix_bench.cpp support/plugin_engine.cpp support/preference_items.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/media_writer.cpp)
  target_include_directories(mix_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/plugins)
  target_link_libraries(mix_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules mix_bench
    luma_audio_mix luma_media_fetch luma_discovery)
  # The plug-in's calls into the engine bind to this program's engine.
  set_target_properties(mix_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(mix_bench PRIVATE
    LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
    UNCOMPRESSED_MODULE="$<TARGET_FILE:uncompressed>")
  add_dependencies(mix_bench lumacore uncompressed)
endif()
