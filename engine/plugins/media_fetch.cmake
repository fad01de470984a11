# Media fetch: frames and seconds of sound of media files and clips, from
# the frame cache or the files' plug-ins, converted to what the caller
# asked for; waveforms of clips.
luma_module(luma_media_fetch
  SOURCES
    aspect_fit.cpp
    audio_image.cpp
    audio_peaks.cpp
    media_fetch_audio.cpp
    media_fetch_clip.cpp
    media_fetch_draw.cpp
    media_fetch_framestore.cpp
    media_fetch_pixels.cpp
    media_fetch_scratch.cpp
    media_fetch_seams.cpp
    media_fetch_time.cpp
    media_fetch_video.cpp
  DEPS luma_importers luma_media luma_frame_cache luma_clips luma_ppix luma_pixel_copy luma_pixel_aspect
       luma_resample luma_sample_blocks luma_settings luma_time_records luma_globals luma_memory)
