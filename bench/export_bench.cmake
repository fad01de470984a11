# 1920 x 1080 24-bit frames written into an AVI through the compiler
# plug-in's entry (frames handed over by a test host), beside a plain write
# of the same bytes.
if(TARGET uncompressed_export)
  add_executable(export_bench export_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/media_writer.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/compiler_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/importer_module.cpp)
  target_include_directories(export_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/plugins)
  target_link_libraries(export_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules export_bench
    luma_memory luma_settings luma_riff_writer luma_worker_threads luma_pixel_copy)
  # The plug-in's calls into the engine bind to this program's engine.
  set_target_properties(export_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(export_bench PRIVATE UNCOMPRESSED_EXPORT_MODULE="$<TARGET_FILE:uncompressed_export>")
  add_dependencies(export_bench uncompressed_export)
endif()
