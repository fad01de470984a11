# The filter host, with a scriptable filter built as an outside author builds
# one: for the version-3 record (declaring its block), the version-2 record,
# declaring nothing, with options, as an audio filter and as a module that
# names itself a compositing-product filter; and a scriptable image-editor
# filter.
foreach(variant IN ITEMS "" _v2 _still _options)
  scripted_test_module(test_filter${variant}
    SOURCES fixtures/filters/test_filter.c
    RESOURCES fixtures/filters/test_filter${variant}.rsc)
endforeach()
target_compile_definitions(test_filter_v2 PRIVATE VERSION_TWO=1)
foreach(kind IN ITEMS audio compositing)
  scripted_test_module(test_${kind}_filter
    SOURCES fixtures/filters/test_filter.c
    RESOURCES fixtures/filters/test_${kind}_filter.rsc)
endforeach()
target_compile_definitions(test_audio_filter PRIVATE AUDIO=1)
scripted_test_module(test_image_editor
  SOURCES fixtures/filters/test_image_editor.c
  RESOURCES fixtures/filters/test_image_editor.rsc)
set_target_properties(test_image_editor PROPERTIES SUFFIX ".zqf")

plugin_host_test(filters_tests
  SOURCES
    filter_test_support.cpp
    filter_calls_test.cpp
    filter_keyframes_test.cpp
    filter_square_pixels_test.cpp
    filter_instances_test.cpp
    filter_render_step_test.cpp
    filter_setup_test.cpp
    photo_filter_test.cpp
  DEPS luma_render luma_filters luma_transitions luma_specs luma_discovery luma_handlers luma_clips luma_tracks luma_media luma_ppix
    luma_pixel_copy luma_worker_threads luma_resources luma_memory
  MODULES
    TEST_FILTER=test_filter
    TEST_FILTER_V2=test_filter_v2
    TEST_FILTER_STILL=test_filter_still
    TEST_FILTER_OPTIONS=test_filter_options
    TEST_AUDIO_FILTER=test_audio_filter
    TEST_COMPOSITING_FILTER=test_compositing_filter
    TEST_IMAGE_EDITOR=test_image_editor)
