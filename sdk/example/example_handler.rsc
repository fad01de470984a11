# The example handler's description, read from the module file without
# loading it.

# The property list: the module's kind, its display name, its match name and
# the interface version of the window handlers it is written for.
pipl 16000 {
  kind 'HDLR'
  name "Example Window"
  matchname "SDK Example Window"
  interface 2
}

# The window kinds the module handles; more would follow the first.
handlers { 'EXMP' }

# The window handler interface version, for hosts that read no property list.
resource 'DHvs' 1000 { i16 2 }
