# Timelines of any item fields rendered frame by frame (the renderer's
# lookup, frame class, fetch modes, fields, half size and keys).
if(SCENDRA_FUZZ)
  set(render_fuzz_target render_fuzz)
else()
  set(render_fuzz_target render_fuzz_replay)
endif()
luma_fuzz(render_fuzz SOURCES render_fuzz.cpp)
target_link_libraries(${render_fuzz_target} PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL luma_link_modules \
  ${render_fuzz_target} luma_render)")
