// The leak check at exit, met by one small program in the states the test
// programs reach by chance (tests/sanitizer/LeakCheckTest.cpp runs it):
//   tls_probe MODULE placed  a thread whose dynamic TLS block of MODULE starts
//                            16 bytes into a page is alive at exit
//   tls_probe MODULE held    memory reachable only from MODULE's TLS at exit
//   tls_probe MODULE leak    a block nothing points to at exit
// It prints what it arranged, at once (the leak check may end the program
// without flushing); the leak check then decides the exit code. An
// allocator that never puts a block there makes "placed" print "not placed"
// and exit 3: the state cannot be met on that machine.

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TSlot = void** (*)();
constexpr std::uintptr_t kPage = 4096;

void Say(const std::string& line) {
    std::puts(line.c_str());
    std::fflush(stdout);
}

[[noreturn]] void Park() {
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

// Moves the thread's next small block along a page by taking `before`
// blocks of the same size first, then touches the module's TLS.
std::uintptr_t TlsBlockAfter(TSlot slot, int before) {
    std::vector<void*> filler;
    filler.reserve(before);
    for (int i = 0; i < before; ++i)
        filler.push_back(std::malloc(sizeof(void*)));
    const auto at = reinterpret_cast<std::uintptr_t>(slot());
    for (void* p : filler)
        std::free(p);
    return at;
}

// Threads one after another until one's TLS block lies where an allocator
// header could pass for glibc 2.19's TLS header: 16 bytes into a page. That
// thread stays alive, so the leak check at exit walks its TLS.
int Placed(TSlot slot) {
    for (int attempt = 0; attempt < 4096; ++attempt) {
        // Shared with the thread: it may still be inside set_value when the
        // answer has come here and the thread is left parked.
        const auto placed = std::make_shared<std::promise<bool>>();
        std::future<bool> answer = placed->get_future();
        std::thread thread([placed, slot, attempt] {
            const bool hit = TlsBlockAfter(slot, attempt % 256) % kPage == 16;
            placed->set_value(hit);
            if (hit) Park();
        });
        if (answer.get()) {
            thread.detach();
            Say("placed after " + std::to_string(attempt + 1) + " threads");
            return 0;
        }
        thread.join();
    }
    Say("not placed");
    return 3;
}

void StoreInTls(TSlot slot) {
    *slot() = std::malloc(64);
}

// The block stays reachable through the module's TLS of a thread alive at exit.
int Held(TSlot slot) {
    const auto stored = std::make_shared<std::promise<void>>();
    std::future<void> done = stored->get_future();
    std::thread([stored, slot] {
        StoreInTls(slot);
        stored->set_value();
        Park();
    }).detach();
    done.wait();
    Say("held");
    return 0;
}

void Drop() {
    void* volatile block = std::malloc(64);
    block = nullptr;
}

// Dropped on a thread that has ended, so no stack of a live thread keeps it.
int Leak() {
    std::thread(Drop).join();
    Say("leaked");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    void* module = dlopen(argv[1], RTLD_NOW);
    const auto slot = module ? reinterpret_cast<TSlot>(dlsym(module, "TlsProbeSlot")) : nullptr;
    if (!slot) {
        Say("cannot open the module");
        return 2;
    }
    const char* mode = argv[2];
    if (!std::strcmp(mode, "placed")) return Placed(slot);
    if (!std::strcmp(mode, "held")) return Held(slot);
    if (!std::strcmp(mode, "leak")) return Leak();
    return 2;
}
