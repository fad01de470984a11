# The project file read by the project API (every section loader, the ID
# maps, relinking with skipped files): the sources of the API's modules and
# all they depend on.
luma_module_closure(project_modules luma_project_api)
set(project_sources)
foreach(module IN LISTS project_modules)
  get_target_property(folder ${module} SOURCE_DIR)
  get_target_property(sources ${module} SOURCES)
  foreach(source IN LISTS sources)
    list(APPEND project_sources ${folder}/${source})
  endforeach()
endforeach()
# The reader asks no range queries of tracks; their source uses ranges that
# clang 14 cannot compile against the standard library of GCC 12.
list(FILTER project_sources EXCLUDE REGEX "track_ranges\\.cpp$")
luma_fuzz(project_fuzz SOURCES project_fuzz.cpp ${project_sources})
if(SCENDRA_FUZZ)
  target_link_libraries(project_fuzz PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
else()
  target_link_libraries(project_fuzz_replay PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
endif()
