# tests of plug-in discovery

# Modules described by their resources, one per script in
# fixtures/discovery/, all sharing one small source; the image-editor filter
# gets its own extension.
set(discovery_modules
  video_filter video_filter_v4 two_filters transition window_handler window_handler_v3 device
  export_with_flags export importer export_filter modern_parameters editor_filter versions_low versions_high)
set(discovery_module_dir ${CMAKE_CURRENT_BINARY_DIR}/discovery_modules)
set(discovery_module_targets)
foreach(name IN LISTS discovery_modules)
  set(target discovery_${name})
  scendra_add_plugin(${target}
    SOURCES fixtures/discovery/discovery_module.c
    RESOURCES fixtures/discovery/${name}.rsc)
  set(suffix .scx)
  if(name STREQUAL "editor_filter")
    set(suffix .zqf)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX ${suffix}
    LIBRARY_OUTPUT_DIRECTORY ${discovery_module_dir})
  list(APPEND discovery_module_targets ${target})
endforeach()

luma_test(discovery_tests
  SOURCES
    plugin_host_support.cpp
    discovery_host.cpp
    property_list_test.cpp
    file_type_tables_test.cpp
    plugin_cache_test.cpp
    discovery_test.cpp
  DEPS luma_discovery luma_handlers luma_media luma_clips)
set_target_properties(discovery_tests PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(discovery_tests PRIVATE
  LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
  DISCOVERY_MODULES="${discovery_module_dir}")
add_dependencies(discovery_tests lumacore ${discovery_module_targets})
