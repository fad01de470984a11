# Media descriptions and sample bytes as media fetch takes them: time bases,
# clip speeds, frame sizes and pixel aspects, waveform peaks.
luma_fuzz(media_fetch_fuzz SOURCES media_fetch_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/engine/plugins/media_fetch_time.cpp
  ${PROJECT_SOURCE_DIR}/engine/plugins/aspect_fit.cpp
  ${PROJECT_SOURCE_DIR}/engine/plugins/audio_peaks.cpp
  ${PROJECT_SOURCE_DIR}/engine/video/pixel_aspect_ratio.cpp)
