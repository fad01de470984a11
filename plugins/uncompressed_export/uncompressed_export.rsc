# The compiler of uncompressed media: what discovery reads from the module
# without loading it. Its three compilers (AVI, WAVE, BMP) describe
# themselves when the module is started.
pipl 16000 {
  kind 'CMPM'
  name "Uncompressed Export"
  matchname "Scendra Uncompressed Export"
}
