# Pixel copies: the row conversions, blending, the two scalers, masks and
# the copy routine, split over the worker threads.
luma_module(luma_pixel_copy
  SOURCES
    pixel_convert_rows.cpp
    pixel_convert.cpp
    blend.cpp
    pixel_scale.cpp
    pixel_copy_bands.cpp
    pixel_copy_mask.cpp
    pixel_copy.cpp
  DEPS luma_ppix luma_worker_threads luma_globals luma_memory)
