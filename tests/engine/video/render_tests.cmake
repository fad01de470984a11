# The frame render pipeline over our importers and transitions, with its
# golden renders.
plugin_host_test(render_tests
  SOURCES
    render_test_support.cpp
    render_lines_test.cpp
    render_frame_test.cpp
    render_golden_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/engine/plugins/importer_host_support.cpp
    ${PROJECT_SOURCE_DIR}/tests/engine/plugins/media_fetch_support.cpp
  DEPS luma_render luma_media_fetch luma_importers luma_discovery luma_handlers luma_media luma_clips
  LIBRARIES media_writer contact_sheet
  MODULES
    UNCOMPRESSED_MODULE=uncompressed
    SYNTHETIC_MODULE=synthetic
    IMPORTER_A_MODULE=test_importer_a
    IMPORTER_B_MODULE=test_importer_b
    MEDIA_ACCESS_MODULE=test_media_access
    CROSS_DISSOLVE_MODULE=cross_dissolve
    WIPE_MODULE=wipe
    BRIGHTNESS_CONTRAST_MODULE=brightness_contrast)
target_compile_definitions(render_tests PRIVATE RENDER_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden/render")
