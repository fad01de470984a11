# Motion: settings and points, paths with easing, mirroring and smoothing,
# and the quadrilateral mapping that draws a moved picture, split over the
# worker threads.
luma_module(luma_motion
  SOURCES
    motion_settings.cpp
    motion_path.cpp
    motion_geometry.cpp
    quad_sample.cpp
    quad_rows.cpp
    quad_map.cpp
    motion_frame.cpp
    motion_calls.cpp
  DEPS luma_ppix luma_pixel_copy luma_pixel_aspect luma_worker_threads luma_memory luma_globals)
