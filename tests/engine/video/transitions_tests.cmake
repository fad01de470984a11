# The transition host, with a scriptable transition built as an outside
# author builds one: for the version-3 record, for the version-2 record, and
# with plug-in options.
foreach(variant IN ITEMS "" _v2 _options)
  scendra_add_plugin(test_transition${variant}
    SOURCES fixtures/transitions/test_transition.c
    RESOURCES fixtures/transitions/test_transition${variant}.rsc)
endforeach()
target_compile_definitions(test_transition_v2 PRIVATE VERSION_TWO=1)

luma_test(transitions_tests
  SOURCES
    transition_test_support.cpp
    effect_core_test.cpp
    transition_calls_test.cpp
  DEPS luma_transitions luma_discovery luma_handlers luma_clips luma_tracks luma_media luma_ppix luma_pixel_copy
    luma_worker_threads luma_resources luma_memory)
set_target_properties(transitions_tests PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(transitions_tests PRIVATE
  LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
  TEST_TRANSITION="$<TARGET_FILE:test_transition>"
  TEST_TRANSITION_V2="$<TARGET_FILE:test_transition_v2>"
  TEST_TRANSITION_OPTIONS="$<TARGET_FILE:test_transition_options>")
add_dependencies(transitions_tests lumacore test_transition test_transition_v2 test_transition_options)
