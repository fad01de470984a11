# The importer of the formats the FFmpeg libraries read: what discovery
# reads from the module without loading it. It has no file-type table:
# the formats depend on the libraries installed and are asked of it.
pipl 16000 {
  kind 'IMPT'
  name "Media through FFmpeg"
  matchname "Scendra FFmpeg Media"
}
# The key the engine calls the importer by (it has no file-type table).
resource 'IMPT' 1000 { u32 'FFMP' }
