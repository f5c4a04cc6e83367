// The defaults of AddressSanitizer in the sanitized and fuzzing builds,
// linked into every program, module and test of them. ASAN_OPTIONS still
// adds to them and overrides them.
//
// intercept_tls_get_addr=0: the runtime's hook on __tls_get_addr (GCC 12
// and clang 14 here) takes a dynamic TLS block that starts 16 bytes into a
// page for one laid out by glibc 2.19-2.24 and reads the 16 bytes before it
// as that block's bounds. Here those 16 bytes are the allocator's header of
// the block, so the leak check at exit scans a wild range and dies ("Tracer
// caught signal 11"): the few bytes of TLS that libjpeg and the like take in
// every thread that touches them land there about once in a few hundred
// runs. The hook adds nothing to the leak check: glibc takes those blocks
// from malloc inside ld.so, and the check counts every such block as a root.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
