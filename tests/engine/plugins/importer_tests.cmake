# tests of the importer host

# Scriptable importers from one source, each with its own key and
# resources: 'TIMA' registers its formats through imGetIndFormat, 'TIMB'
# through a file-type table.
foreach(name a b)
  string(TOUPPER ${name} upper)
  scripted_test_module(test_importer_${name}
    SOURCES fixtures/importers/test_importer.c
    RESOURCES fixtures/importers/importer_${name}.rsc)
  target_compile_definitions(test_importer_${name} PRIVATE IMPORTER_KEY="TIM${upper}")
endforeach()
# And a media-access module ('TIMD') from the same source.
scripted_test_module(test_media_access
  SOURCES fixtures/importers/test_importer.c
  RESOURCES fixtures/importers/media_access.rsc)
target_compile_definitions(test_media_access PRIVATE IMPORTER_KEY="TIMD" MEDIA_ACCESS=1)

plugin_host_test(importer_host_tests
  SOURCES
    importer_host_support.cpp
    importer_calls_test.cpp
    importer_info_test.cpp
    importer_metadata_test.cpp
    importer_creator_test.cpp
  DEPS luma_importers luma_discovery luma_handlers luma_media luma_clips
  MODULES
    IMPORTER_A_MODULE=test_importer_a
    IMPORTER_B_MODULE=test_importer_b
    MEDIA_ACCESS_MODULE=test_media_access)
