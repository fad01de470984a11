# Tracks and track items: the track list, item lists and their search by
# time, range queries and the packing tables.
luma_module(luma_tracks
  SOURCES
    track_list.cpp
    track_fields.cpp
    track_items.cpp
    track_ranges.cpp
    track_packing.cpp
  DEPS luma_memory)

# What tracks read of their items' clips: segment lookups with the clip's
# file, the local frame of an item, and track time bases.
luma_module(luma_track_clips
  SOURCES
    track_clip.cpp
    track_segments.cpp
    track_local_frame.cpp
    track_time_bases.cpp
  DEPS luma_tracks luma_clips luma_time_records luma_memory luma_globals)
