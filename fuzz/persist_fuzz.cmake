# Text record streams from any bytes: records read by descriptors of every
# type code (packing_fuzz) and the tagged settings stream's reads
# (settings_stream_fuzz), over memory streams with buffers of any size.
set(persist_fuzz_sources
  ${PROJECT_SOURCE_DIR}/engine/persist/proj_stream.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/stream_calls.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/save_numbering.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/number_text.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/value_io.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/type_string.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/field_codec.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/record_walker.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/sections.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/section_index.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/settings_stream_read.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/settings_stream_write.cpp
  ${PROJECT_SOURCE_DIR}/engine/persist/motion_packing.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/file_io.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/file_errors.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/memory.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/memory_zones.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/memory_heap.cpp
  ${PROJECT_SOURCE_DIR}/engine/runtime/low_region.cpp)
luma_fuzz(packing_fuzz SOURCES packing_fuzz.cpp ${persist_fuzz_sources})
luma_fuzz(settings_stream_fuzz SOURCES settings_stream_fuzz.cpp ${persist_fuzz_sources})
