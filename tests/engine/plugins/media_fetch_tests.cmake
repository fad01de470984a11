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
with_our_importers(media_fetch_tests)
