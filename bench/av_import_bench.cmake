# Decoding through the importer over the FFmpeg libraries (sequential
# Motion JPEG at 1080p, random H.264 frames), and a mode that plays one file
# for farm-bench beside the ffmpeg command-line tool.
if(TARGET av_import)
  add_executable(av_import_bench av_import_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/importer_module.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/av/av_fixtures.cpp)
  target_include_directories(av_import_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/plugins
    ${PROJECT_SOURCE_DIR}/tests/plugins/av)
  target_link_libraries(av_import_bench PRIVATE av_common benchmark::benchmark ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules av_import_bench luma_memory)
  # The plug-in's calls into the engine bind to this program's memory manager.
  set_target_properties(av_import_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(av_import_bench PRIVATE AV_IMPORT_MODULE="$<TARGET_FILE:av_import>")
  add_dependencies(av_import_bench av_import)
endif()
