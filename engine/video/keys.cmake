# Transparency keys: the item's key settings, the tables of one keying, the
# scalar rules and their vectorised forms, the compositing pass of the alpha
# keys, the garbage matte, the drop shadow and edge smoothing, DoImageKey.
luma_module(luma_keys
  SOURCES
    key_settings.cpp
    key_tables.cpp
    key_rules.cpp
    key_lanes.cpp
    impose.cpp
    key_garbage.cpp
    key_shadow.cpp
    edge_smoothing.cpp
    key_matte_still.cpp
    image_key.cpp
  DEPS luma_ppix luma_pixel_copy luma_worker_threads luma_globals luma_memory)
