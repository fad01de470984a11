# Each transparency key and the gaussian blur on 1920 x 1080 frames with one
# and two processors, in frames per second.
add_executable(keys_bench keys_bench.cpp)
target_link_libraries(keys_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules keys_bench luma_keys luma_image_kernels)
