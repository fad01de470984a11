# The transition host, with a scriptable transition built as an outside
# author builds one: for the version-3 record, for the version-2 record, and
# with plug-in options.
foreach(variant IN ITEMS "" _v2 _options)
  scripted_test_module(test_transition${variant}
    SOURCES fixtures/transitions/test_transition.c
    RESOURCES fixtures/transitions/test_transition${variant}.rsc)
endforeach()
target_compile_definitions(test_transition_v2 PRIVATE VERSION_TWO=1)

plugin_host_test(transitions_tests
  SOURCES
    transition_test_support.cpp
    effect_core_test.cpp
    transition_calls_test.cpp
  DEPS luma_transitions luma_discovery luma_handlers luma_clips luma_tracks luma_media luma_ppix luma_pixel_copy
    luma_worker_threads luma_resources luma_memory
  MODULES
    TEST_TRANSITION=test_transition
    TEST_TRANSITION_V2=test_transition_v2
    TEST_TRANSITION_OPTIONS=test_transition_options)
