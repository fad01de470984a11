# The compiler of movies through the FFmpeg libraries: what discovery reads
# from the module without loading it. Its four compilers (H.264 MP4 and
# MOV, Motion JPEG AVI, FFV1 Matroska) describe themselves when started.
pipl 16000 {
  kind 'CMPM'
  name "Movies through FFmpeg"
  matchname "Scendra FFmpeg Export"
}
