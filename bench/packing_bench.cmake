# Writing and reading many records as text through the packing descriptors.
add_executable(packing_bench packing_bench.cpp)
target_link_libraries(packing_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules packing_bench luma_persist)
