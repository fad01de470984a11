# The importer of uncompressed media: what discovery reads from the module
# without loading it. One key for its three file types; the importer tells
# the formats apart by their contents.
pipl 16000 {
  kind 'IMPT'
  name "Uncompressed Media"
  matchname "Scendra Uncompressed Media"
}
filetypes 1000 {
  type 'WAVE' key 'UNCM' draw 'sfil' flags 0x0004
  type 'BMP ' key 'UNCM' draw 'PICT' flags 0x0010
  type 'AVIV' key 'UNCM' draw 'VCLP' flags 0x0008
}
filefilters 1000 {
  'WAVE' "Waveform Audio (*.wav)" "*.wav"
  'BMP ' "Bitmap Picture (*.bmp)" "*.bmp"
  'AVIV' "Uncompressed AVI Movie (*.avi)" "*.avi"
}
typenames 1000 {
  type 'WAVE' "Waveform Audio"
  type 'BMP ' "Bitmap Picture"
  type 'AVIV' "AVI Movie"
}
