# The example handler's description, read from the module file without
# loading it.

# The property list: the module's kind, its display name, its match name and
# the interface version of the window handlers it is written for.
resource 'PiPL' 16000 {
  u32 0                                                   # version
  count32 {
    { u32 'ZQIM' 'kind' 0  len32 { u32 'HDLR' } align 4 }
    { u32 'ZQIM' 'name' 0  len32 { pstring "Example Window" } align 4 }
    { u32 'ZQIM' 'eMNA' 0  len32 { pstring "SDK Example Window" } align 4 }
    { u32 'ZQIM' 'eSVR' 0  len32 { u32 2 } align 4 }
  }
}

# The window kind the module handles, its four characters in order; more
# kinds would follow as 'HDLR' 1001, 1002 ...
resource 'HDLR' 1000 { text "EXMP" }

# The window handler interface version.
resource 'DHvs' 1000 { i16 2 }
