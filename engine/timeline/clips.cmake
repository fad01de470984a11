# The clip table and clip markers.
luma_module(luma_clips
  SOURCES
    clip_table.cpp
    clip_times.cpp
    clip_marker_list.cpp
    clip_family.cpp
    clip_links.cpp
    clip_create.cpp
    clip_rate.cpp
    clip_attributes.cpp
    clip_titles.cpp
    clip_dialogs.cpp
    clip_markers.cpp
    clip_plugin_markers.cpp
  DEPS luma_media luma_time_records luma_timecode luma_globals luma_memory luma_handlers luma_resources
       luma_files luma_windows luma_platform)
