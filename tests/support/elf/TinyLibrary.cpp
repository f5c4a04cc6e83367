// A shared library of this build, for the checks that must never take a
// library for a program.
extern "C" int VelmoraTinyLibraryAnswer() {
    return 42;
}
