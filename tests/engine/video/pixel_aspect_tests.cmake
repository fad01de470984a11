# Pixel aspect ratios and legal colours.

# A module that carries the engine's own resource script, read as the
# engine's resources, so that the rules of 'TEXT' 3090 are tested as shipped.
add_library(pixel_aspect_engine_resources MODULE)
luma_resources(pixel_aspect_engine_resources ${PROJECT_SOURCE_DIR}/engine/lumacore.rsc)

luma_test(pixel_aspect_tests
  SOURCES
    pixel_aspect_test.cpp
    pixel_aspect_rules_test.cpp
  DEPS luma_pixel_aspect)
target_compile_definitions(pixel_aspect_tests PRIVATE
  ENGINE_RESOURCES="$<TARGET_FILE:pixel_aspect_engine_resources>")
add_dependencies(pixel_aspect_tests pixel_aspect_engine_resources)

luma_test(pixel_aspect_clips_tests
  SOURCES
    pixel_aspect_clips_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/engine/timeline/clip_test_support.cpp
  DEPS luma_pixel_aspect_clips luma_clips luma_media)

luma_test(legal_colors_tests
  SOURCES legal_colors_test.cpp
  DEPS luma_legal_colors luma_time_records)

# A module whose own 'TEXT' 3090 has rules but no choices.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/rules_without_choices.rsc
  "resource 'TEXT' 3090 { text \"704,576=2/1\\n\" u8 0 }\n")
add_library(pixel_aspect_rules_module MODULE)
luma_resources(pixel_aspect_rules_module ${CMAKE_CURRENT_BINARY_DIR}/rules_without_choices.rsc)
target_compile_definitions(pixel_aspect_tests PRIVATE
  RULES_WITHOUT_CHOICES="$<TARGET_FILE:pixel_aspect_rules_module>")
add_dependencies(pixel_aspect_tests pixel_aspect_rules_module)

luma_test(video_out_tests
  SOURCES pixel_aspect_video_out_test.cpp
  DEPS luma_video_out luma_pixel_copy luma_ppix luma_worker_threads)
