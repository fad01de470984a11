# The importer of synthetic media. Each medium is its own file type and its
# own key (the same four characters), so that each has a capability record
# from which the host makes a new file of it; no file is read.
pipl 16000 {
  kind 'IMPT'
  name "Synthetic Media"
  matchname "Scendra Synthetic Media"
}
filetypes 1000 {
  type 'COLR' key 'COLR' draw 'PICT' flags 0x0010
  type 'BARS' key 'BARS' draw 'VCLP' flags 0x0008
}
typenames 1000 {
  type 'COLR' "Color Matte"
  type 'BARS' "Bars and Tone"
}
