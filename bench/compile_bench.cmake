# A 1920 x 1080 clip exported through the compile driver and our
# uncompressed compiler, in frames a second.
if(TARGET uncompressed_export)
  add_executable(compile_bench compile_bench.cpp support/plugin_engine.cpp support/preference_items.cpp
    ${PROJECT_SOURCE_DIR}/tests/plugins/media_writer.cpp)
  target_include_directories(compile_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/plugins)
  target_link_libraries(compile_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules compile_bench
    luma_compile_driver luma_media_fetch luma_discovery)
  # The plug-ins' calls into the engine bind to this program's engine.
  set_target_properties(compile_bench PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(compile_bench PRIVATE
    LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
    UNCOMPRESSED_MODULE="$<TARGET_FILE:uncompressed>"
    UNCOMPRESSED_EXPORT_MODULE="$<TARGET_FILE:uncompressed_export>")
  add_dependencies(compile_bench lumacore uncompressed uncompressed_export)
endif()
