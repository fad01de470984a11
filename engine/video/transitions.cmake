# The transition host: calling transition modules with their records, the
# engine's side of one transition picture (progress, square pixels, the edge
# between the sources with its border and anti-aliasing), icons, edge
# controls and the settings dialog.
luma_module(luma_transitions
  SOURCES
    transition_progress.cpp
    plugin_frames.cpp
    transition_call.cpp
    transition_edges.cpp
    effect_core.cpp
    transition_video.cpp
    transition_record.cpp
    transition_icons.cpp
    setup_context.cpp
    transition_setup.cpp
  DEPS luma_pixel_copy luma_ppix luma_pixel_aspect luma_worker_threads luma_handlers luma_discovery luma_media
    luma_clips luma_tracks luma_track_clips luma_time_records luma_globals luma_memory)
