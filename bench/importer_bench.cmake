# One 1920 x 1080 24-bit frame of an uncompressed movie imported through the
# importer plug-in's entry into a 32-bit buffer, beside memcpy of the same
# bytes and beside the row kernel alone.
if(TARGET uncompressed)
  add_executable(importer_bench importer_bench.cpp ${PROJECT_SOURCE_DIR}/tests/plugins/media_writer.cpp)
  target_include_directories(importer_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/plugins)
  target_link_libraries(importer_bench PRIVATE importer_common benchmark::benchmark_main ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules importer_bench luma_memory)
  # The plug-in's calls into the engine bind to this program's memory manager.
  set_target_properties(importer_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(importer_bench PRIVATE UNCOMPRESSED_MODULE="$<TARGET_FILE:uncompressed>")
  add_dependencies(importer_bench uncompressed)
endif()
