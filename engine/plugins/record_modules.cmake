# The record-module host: calls into record modules with their callback
# record, the module and capture-format lists, shared instances and the
# recmod requests.
luma_module(luma_record_modules
  SOURCES
    record_call.cpp
    record_instances.cpp
    record_registration.cpp
    record_reports.cpp
    record_requests.cpp
  DEPS luma_discovery luma_handlers luma_media luma_files luma_resources luma_globals luma_memory luma_platform
       luma_windows)
