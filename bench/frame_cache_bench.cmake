# Putting 1920 x 1080 frames into the frame cache and getting them back,
# beside memcpy of the same bytes.
add_executable(frame_cache_bench frame_cache_bench.cpp)
target_link_libraries(frame_cache_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules frame_cache_bench luma_frame_cache)
