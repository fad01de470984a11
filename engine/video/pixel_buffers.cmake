# Pixel buffers (PPix): making, disposing, fills, field views and drawing to
# device contexts; regions and their scan conversion; the world table.
luma_module(luma_ppix
  SOURCES
    ppix_buffers.cpp
    ppix_fields.cpp
    ppix_fill.cpp
    ppix_screen.cpp
    ppix_swap.cpp
    region.cpp
    pixel_world.cpp
    pixel_world_draw.cpp
  DEPS luma_memory luma_globals luma_platform luma_windows luma_surfaces luma_pixel_copy)
