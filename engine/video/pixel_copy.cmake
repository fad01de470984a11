# Pixel copies: the row conversions, blending, the two scalers, masks and
# the copy routine, split over the worker threads; device-independent
# bitmaps (bitmap resources of modules, conversions from buffers) and the
# reduction of pictures to 256-colour palettes.
luma_module(luma_pixel_copy
  SOURCES
    pixel_convert_rows.cpp
    pixel_convert.cpp
    blend.cpp
    pixel_scale.cpp
    pixel_copy_bands.cpp
    pixel_copy_mask.cpp
    pixel_copy.cpp
    dib_format.cpp
    dib_create.cpp
    dib_rle8.cpp
    dib_decode.cpp
    dib_bitmap.cpp
    dib_from_ppix.cpp
    palette_histogram.cpp
    palette_boxes.cpp
    palette_lookup.cpp
    palette_reduce.cpp
  DEPS luma_ppix luma_worker_threads luma_resources luma_globals luma_memory)
