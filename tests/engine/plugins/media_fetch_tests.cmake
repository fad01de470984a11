# tests of media fetch: through our uncompressed and synthetic importers,
# the scriptable test importers and media-access module, and its helpers
# alone.
luma_test(media_fetch_tests
  SOURCES
    importer_host_support.cpp
    media_fetch_support.cpp
    media_fetch_video_test.cpp
    media_fetch_requests_test.cpp
    media_fetch_clip_test.cpp
    media_fetch_audio_test.cpp
    audio_image_test.cpp
    aspect_fit_test.cpp
    audio_peaks_test.cpp
  DEPS luma_media_fetch luma_importers luma_discovery luma_handlers luma_media luma_clips)
target_link_libraries(media_fetch_tests PRIVATE media_writer)
set_target_properties(media_fetch_tests PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(media_fetch_tests PRIVATE
  LUMACORE_LIBRARY="$<TARGET_FILE:lumacore>"
  UNCOMPRESSED_MODULE="$<TARGET_FILE:uncompressed>"
  SYNTHETIC_MODULE="$<TARGET_FILE:synthetic>"
  IMPORTER_A_MODULE="$<TARGET_FILE:test_importer_a>"
  IMPORTER_B_MODULE="$<TARGET_FILE:test_importer_b>"
  MEDIA_ACCESS_MODULE="$<TARGET_FILE:test_media_access>")
add_dependencies(media_fetch_tests lumacore uncompressed synthetic test_importer_a test_importer_b test_media_access)
