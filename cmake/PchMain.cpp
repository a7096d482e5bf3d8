// Builds the shared precompiled header of executables (see cmake/Kelvo.cmake).
int main() { return 0; }
