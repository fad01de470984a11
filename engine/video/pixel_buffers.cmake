# Pixel buffers (PPix): making, disposing, fills, field views and drawing to
# device contexts; regions and their scan conversion.
luma_module(luma_ppix
  SOURCES
    ppix_buffers.cpp
    ppix_fields.cpp
    ppix_fill.cpp
    ppix_swap.cpp
    region.cpp
  DEPS luma_memory luma_globals luma_platform)
