# Item lookup by time and envelope evaluation on long tracks and bands.
add_executable(timeline_bench timeline_bench.cpp)
target_link_libraries(timeline_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules timeline_bench luma_tracks luma_rubber_bands)
