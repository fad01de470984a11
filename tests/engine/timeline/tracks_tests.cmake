# tests of tracks and track items

luma_test(tracks_tests
  SOURCES
    track_list_test.cpp
    track_search_test.cpp
    track_packing_test.cpp
  DEPS luma_tracks luma_globals)

# Over a real clip table (and the media file table behind it).
luma_test(track_clips_tests
  SOURCES
    clip_test_support.cpp
    track_clip_test.cpp
  DEPS luma_track_clips luma_media)
