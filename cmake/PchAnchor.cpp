// Builds the shared precompiled header of position-independent code (see
// cmake/Kelvo.cmake).
