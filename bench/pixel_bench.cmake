# Pixel copies, blending, scaling and depth conversions of 1920 x 1080
# frames with one and two processors, beside memcpy.
add_executable(pixel_bench pixel_bench.cpp)
target_link_libraries(pixel_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules pixel_bench luma_pixel_copy)
