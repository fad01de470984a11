# tests of media fetch: through our uncompressed and synthetic importers,
# the scriptable test importers and media-access module, and its helpers
# alone.
plugin_host_test(media_fetch_tests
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
  DEPS luma_media_fetch luma_importers luma_discovery luma_handlers luma_media luma_clips
  LIBRARIES media_writer
  MODULES
    UNCOMPRESSED_MODULE=uncompressed
    SYNTHETIC_MODULE=synthetic
    IMPORTER_A_MODULE=test_importer_a
    IMPORTER_B_MODULE=test_importer_b
    MEDIA_ACCESS_MODULE=test_media_access)
