# The compiler host: calls into compiler modules with their standard
# parameters, the start-up reports in their three tables, and the lookups.
luma_module(luma_compilers
  SOURCES
    compiler_call.cpp
    compiler_lookup.cpp
    compiler_progress.cpp
    compiler_registration.cpp
    compiler_reports.cpp
  DEPS luma_discovery luma_handlers luma_media luma_files luma_resources luma_globals luma_memory luma_platform
       luma_windows luma_pixel_copy luma_ppix)
