# EffectFrame at 1920 x 1080 from cached sources: a cut, a cross dissolve,
# and the dissolve under a 50 % superimpose, with one and two threads.
if(TARGET uncompressed AND TARGET cross_dissolve)
  add_executable(pipeline_bench pipeline_bench.cpp support/plugin_engine.cpp support/preference_items.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/media_writer.cpp)
  target_include_directories(pipeline_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/plugins)
  target_link_libraries(pipeline_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules pipeline_bench
    luma_render luma_discovery)
  # The plug-ins' calls into the engine bind to this program's engine.
  set_target_properties(pipeline_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(pipeline_bench PRIVATE
    LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
    UNCOMPRESSED_MODULE="$<TARGET_FILE:uncompressed>"
    CROSS_DISSOLVE_MODULE="$<TARGET_FILE:cross_dissolve>")
  add_dependencies(pipeline_bench lumacore uncompressed cross_dissolve)
endif()
