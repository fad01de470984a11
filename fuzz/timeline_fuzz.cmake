# Bands as a damaged project may hold them: the band reader and the edits.
luma_fuzz(timeline_fuzz SOURCES timeline_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/engine/audio/rubber_band_view.cpp
  ${PROJECT_SOURCE_DIR}/engine/audio/rubber_band_read.cpp
  ${PROJECT_SOURCE_DIR}/engine/audio/rubber_band_edit.cpp
  ${PROJECT_SOURCE_DIR}/engine/audio/rubber_band_automation.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/memory.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/memory_zones.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/memory_heap.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/low_region.cpp)
