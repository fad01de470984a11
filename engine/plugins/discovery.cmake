# Plug-in discovery: the scan of the plug-ins folder, property lists, kinds
# and versions, the plug-in cache, the file-type tables and class data.
luma_module(luma_discovery
  SOURCES
    add_plugins.cpp
    alternate_handler.cpp
    class_data.cpp
    declared_kinds.cpp
    discovery_answers.cpp
    discovery_lists.cpp
    discovery_seams.cpp
    file_type_calls.cpp
    file_type_records.cpp
    file_type_tables.cpp
    module_resources.cpp
    plugin_cache.cpp
    plugin_filing.cpp
    plugin_kinds.cpp
    plugin_scan.cpp
    property_list.cpp
    property_list_calls.cpp
  DEPS luma_handlers luma_media luma_files luma_resources luma_globals luma_memory luma_platform luma_windows)
