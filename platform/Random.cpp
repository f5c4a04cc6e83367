/*
 * Random(n) draws from one Mersenne Twister seeded from the clock on first use, or, while a script
 * is set, folds the script's answer into 0..n-1; Randomize and RandSeed reseed that same
 * generator.
 */
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

std::function<int(int)>& Script() {
    static std::function<int(int)> script;
    return script;
}

} // namespace

int Random(int n) {
    if (n <= 0) return 0;
    if (Script()) {
        // C++ % keeps the sign of the left side: a script answer of -7 for n = 5 gives -2, which
        // is lifted to 3.
        const int value = Script()(n) % n;
        return value < 0 ? value + n : value;
    }
    return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}

void Randomize() {
    RandSeed(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void RandSeed(std::uint32_t seed) {
    Generator().seed(seed);
}

void SetRandomScript(std::function<int(int)> script) {
    Script() = std::move(script);
}
