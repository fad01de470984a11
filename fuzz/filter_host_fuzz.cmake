# What the filter host reads from projects and filter modules: filter lists,
# the regions image-editor modules ask for, the fields of records and
# image-editor blocks. The host's readers are built into the target; the
# modules below them are linked.
set(video ${PROJECT_SOURCE_DIR}/engine/video)
luma_fuzz(filter_host_fuzz SOURCES filter_host_fuzz.cpp
  ${video}/filter_list.cpp ${video}/photo_regions.cpp ${video}/photo_parameters.cpp ${video}/plugin_frames.cpp
  ${video}/filter_record_v2.cpp ${video}/filter_parameters.cpp)
if(SCENDRA_FUZZ)
  set(filter_host_fuzz_target filter_host_fuzz)
else()
  set(filter_host_fuzz_target filter_host_fuzz_replay)
endif()
target_link_libraries(${filter_host_fuzz_target} PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL luma_link_modules \
  ${filter_host_fuzz_target} luma_specs luma_clips luma_time_records luma_globals luma_memory)")
