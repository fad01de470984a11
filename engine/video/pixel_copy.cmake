# (no modules yet)
