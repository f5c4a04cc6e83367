// A shared library of this build for the tests that judge files: the shell
// must take it for a library, not a program, whatever it is named.

extern "C" __attribute__((visibility("default"))) int VelmoraTestLibrary() {
    return 1;
}
