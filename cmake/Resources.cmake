# Resources of the tree's own modules: the plug-in SDK's implementation
# (sdk/ScendraPlugin.cmake), which also gives scendra_add_plugin.
include(${PROJECT_SOURCE_DIR}/sdk/ScendraPlugin.cmake)

# luma_resources(<target> <script.rsc>): scendra_add_resources under the name
# the tree's folders use.
function(luma_resources target script)
  scendra_add_resources(${target} ${script})
endfunction()
