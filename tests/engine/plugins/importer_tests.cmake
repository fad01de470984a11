# tests of the importer host

# Scriptable importers from one source, each with its own key and
# resources: 'TIMA' registers its formats through imGetIndFormat, 'TIMB'
# through a file-type table.
foreach(name a b)
  string(TOUPPER ${name} upper)
  scendra_add_plugin(test_importer_${name}
    SOURCES fixtures/importers/test_importer.c
    RESOURCES fixtures/importers/importer_${name}.rsc)
  target_compile_definitions(test_importer_${name} PRIVATE IMPORTER_KEY="TIM${upper}")
endforeach()
# And a media-access module ('TIMD') from the same source.
scendra_add_plugin(test_media_access
  SOURCES fixtures/importers/test_importer.c
  RESOURCES fixtures/importers/media_access.rsc)
target_compile_definitions(test_media_access PRIVATE IMPORTER_KEY="TIMD" MEDIA_ACCESS=1)

luma_test(importer_host_tests
  SOURCES
    importer_host_support.cpp
    importer_calls_test.cpp
    importer_info_test.cpp
    importer_metadata_test.cpp
    importer_creator_test.cpp
  DEPS luma_importers luma_discovery luma_handlers luma_media luma_clips)
set_target_properties(importer_host_tests PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(importer_host_tests PRIVATE
  LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
  IMPORTER_A_MODULE="$<TARGET_FILE:test_importer_a>"
  IMPORTER_B_MODULE="$<TARGET_FILE:test_importer_b>"
  MEDIA_ACCESS_MODULE="$<TARGET_FILE:test_media_access>")
add_dependencies(importer_host_tests lumacore test_importer_a test_importer_b test_media_access)

# with_our_importers(<test>): the test program reaches the engine library's
# resources, our uncompressed and synthetic importers and the scriptable
# test importers by the paths these definitions give, and the plug-ins'
# calls into the engine bind to the program, which exports its symbols.
function(with_our_importers target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_libraries(${target} PRIVATE media_writer)
  target_compile_definitions(${target} PRIVATE
    LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
    UNCOMPRESSED_MODULE="$<TARGET_FILE:uncompressed>"
    SYNTHETIC_MODULE="$<TARGET_FILE:synthetic>"
    IMPORTER_A_MODULE="$<TARGET_FILE:test_importer_a>"
    IMPORTER_B_MODULE="$<TARGET_FILE:test_importer_b>"
    MEDIA_ACCESS_MODULE="$<TARGET_FILE:test_media_access>")
  add_dependencies(${target} lumacore uncompressed synthetic test_importer_a test_importer_b test_media_access)
endfunction()
