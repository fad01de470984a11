# tests of the clip table and clip markers

# A module that carries the clip caption template, read as the resource base.
add_library(clip_text_module MODULE fixtures/clip_text_module.c)
luma_resources(clip_text_module fixtures/clip_text_module.rsc)

luma_test(clips_tests
  SOURCES
    clip_test_support.cpp
    clip_table_test.cpp
    clip_times_test.cpp
    clip_family_test.cpp
    clip_window_host.cpp
    clip_markers_test.cpp
    clip_titles_test.cpp
  DEPS luma_clips luma_media)
target_compile_definitions(clips_tests PRIVATE CLIP_TEXT_MODULE="$<TARGET_FILE:clip_text_module>")
add_dependencies(clips_tests clip_text_module)
