# Saving and loading a large project through the project API.
add_executable(project_bench project_bench.cpp)
target_link_libraries(project_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules project_bench luma_project_api)
