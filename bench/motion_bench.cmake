# Motion frames of 1920 x 1080 pictures with one and two processors.
add_executable(motion_bench motion_bench.cpp)
target_link_libraries(motion_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules motion_bench luma_motion)
