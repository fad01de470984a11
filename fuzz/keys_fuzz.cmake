# Keys and kernels: any track item's key settings, convolution kernel,
# gamma, blur radius and compositing mode, on small pictures of different
# sizes. The keys' and kernels' own sources are built into the target (so
# that the fuzzer sees their branches); the modules below them are linked.
set(video ${PROJECT_SOURCE_DIR}/engine/video)
luma_fuzz(keys_fuzz SOURCES keys_fuzz.cpp
  ${video}/key_settings.cpp ${video}/key_tables.cpp ${video}/key_rules.cpp ${video}/key_lanes.cpp
  ${video}/impose.cpp ${video}/key_garbage.cpp ${video}/key_shadow.cpp ${video}/edge_smoothing.cpp
  ${video}/key_matte_still.cpp ${video}/image_key.cpp
  ${video}/gamma.cpp ${video}/median.cpp ${video}/convolution.cpp ${video}/mask_blur.cpp)
if(SCENDRA_FUZZ)
  set(keys_fuzz_target keys_fuzz)
else()
  set(keys_fuzz_target keys_fuzz_replay)
endif()
target_link_libraries(${keys_fuzz_target} PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
# The deferred call's arguments are read when it runs: name the target now.
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL luma_link_modules \
  ${keys_fuzz_target} luma_ppix luma_pixel_copy luma_worker_threads luma_globals luma_memory)")
