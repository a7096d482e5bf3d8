// Anchor for the library while it has no other source.
