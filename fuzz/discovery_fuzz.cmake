# Parsers of plug-in discovery: what it reads from a module's resources
# (property lists, 'TYPE', 'XREF', 'XRFF', 'OVRD') and from the preferences
# (the plug-in cache).
set(plugins ${PROJECT_SOURCE_DIR}/engine/plugins)
luma_fuzz(property_list_fuzz SOURCES property_list_fuzz.cpp ${plugins}/property_list.cpp)
luma_fuzz(declared_kinds_fuzz SOURCES declared_kinds_fuzz.cpp ${plugins}/declared_kinds.cpp ${plugins}/property_list.cpp)
luma_fuzz(type_table_fuzz SOURCES type_table_fuzz.cpp ${plugins}/file_type_records.cpp)
luma_fuzz(filter_list_fuzz SOURCES filter_list_fuzz.cpp ${plugins}/file_type_records.cpp)
luma_fuzz(type_override_fuzz SOURCES type_override_fuzz.cpp ${plugins}/file_type_records.cpp)
luma_fuzz(plugin_cache_fuzz SOURCES plugin_cache_fuzz.cpp ${plugins}/plugin_cache.cpp)
# What the importer host reads from a media file's metadata atoms.
luma_fuzz(metadata_atoms_fuzz SOURCES metadata_atoms_fuzz.cpp ${plugins}/metadata_atoms.cpp)
