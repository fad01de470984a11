# The filter host: calling filter modules of every kind with their records
# (keyframed parameters for the frame's time, square pixels, the version-2
# record), the instance table, the settings dialog, the get-video call, and
# the host of image-editor filters.
luma_module(luma_filters
  SOURCES
    filter_seams.cpp
    filter_kinds.cpp
    filter_list.cpp
    filter_record_v2.cpp
    filter_module_call.cpp
    filter_parameters.cpp
    filter_square_pixels.cpp
    filter_call.cpp
    filter_instances.cpp
    filter_frame.cpp
    filter_video.cpp
    filter_setup.cpp
    photo_regions.cpp
    photo_parameters.cpp
    photo_filter.cpp
  DEPS luma_transitions luma_specs luma_pixel_copy luma_ppix luma_pixel_aspect luma_handlers luma_discovery luma_media
    luma_clips luma_globals luma_memory)
