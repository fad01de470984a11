# Start-up discovery over a folder of 200 filter modules, with and without
# the plug-in cache, for small modules and for modules of 4 MB.
scendra_add_plugin(bench_small_filter SOURCES fixtures/filter_module.c RESOURCES fixtures/filter_module.rsc)
scendra_add_plugin(bench_large_filter SOURCES fixtures/filter_module.c RESOURCES fixtures/filter_module.rsc)
target_compile_definitions(bench_large_filter PRIVATE PADDING_BYTES=4194304)
add_executable(discovery_bench discovery_bench.cpp support/preference_items.cpp)
target_link_libraries(discovery_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules discovery_bench luma_discovery luma_clips)
set_target_properties(discovery_bench PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(discovery_bench PRIVATE
  LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
  SMALL_MODULE="$<TARGET_FILE:bench_small_filter>"
  LARGE_MODULE="$<TARGET_FILE:bench_large_filter>")
add_dependencies(discovery_bench lumacore bench_small_filter bench_large_filter)
