// A library with a few bytes of thread-local data, opened by the probe with
// dlopen as the system's media and picture libraries are opened: each
// thread that touches the data gets a small block of dynamic TLS from malloc.

thread_local void* t_held = nullptr;

extern "C" __attribute__((visibility("default"))) void** TlsProbeSlot() {
    return &t_held;
}
