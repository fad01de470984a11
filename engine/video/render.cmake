# The frame render pipeline: the render context and its sequence, the track
# lookup and frame class, the fetch modes and their line work, one item's
# picture through filters and motion, transitions and superimpose tracks,
# and EffectFrame over them.
luma_module(luma_render
  SOURCES
    render_lines.cpp
    render_interp.cpp
    render_fetch.cpp
    render_filters.cpp
    render_item.cpp
    render_locate.cpp
    render_instances.cpp
    render_sequence.cpp
    render_tracks.cpp
    render_frame.cpp
    render_seams.cpp
  DEPS luma_filters luma_transitions luma_keys luma_motion luma_media_fetch luma_importers luma_tracks luma_track_clips luma_clips
    luma_rubber_bands luma_settings luma_media luma_handlers luma_ppix luma_pixel_copy luma_worker_threads
    luma_globals luma_memory luma_time_records)
