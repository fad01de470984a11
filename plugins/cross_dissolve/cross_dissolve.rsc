# The cross dissolve: no settings of its own; the host's start and end
# percentages and reverse shape it.
pipl 16000 {
  kind 'SPFX'
  name "Cross Dissolve"
  category "Dissolve"
  matchname "Scendra Cross Dissolve"
  interface 3
  entry "xEffect"
  description "Image A fades into image B."
}
