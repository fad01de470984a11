# Pixel aspect ratios: packing, the rule and description lists, widths and
# movie rectangles.
luma_module(luma_pixel_aspect
  SOURCES
    pixel_aspect_ratio.cpp
    pixel_aspect_text.cpp
    pixel_aspect_movie_rect.cpp
    pixel_aspect_rule_text.cpp
    pixel_aspect_lists.cpp
    pixel_aspect_setup.cpp
    pixel_aspect_lookup.cpp
  DEPS luma_timecode luma_resources luma_files luma_globals luma_memory luma_platform)

# The ratio of a clip's file and the user's choice of one.
luma_module(luma_pixel_aspect_clips
  SOURCES
    pixel_aspect_clips.cpp
    pixel_aspect_choices.cpp
  DEPS luma_pixel_aspect luma_clips luma_media luma_platform)

# Broadcast-legal colours.
luma_module(luma_legal_colors
  SOURCES legal_colors.cpp
  DEPS luma_time_records)

# A still picture on the external video output window.
luma_module(luma_video_out
  SOURCES pixel_aspect_video_out.cpp
  DEPS luma_pixel_copy luma_ppix luma_handlers)
