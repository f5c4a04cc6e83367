#pragma once
// The program's one pseudo-random generator, seeded from the clock at start.
// Tests seed it, or script the numbers it gives.

#include <cstdint>
#include <functional>

// A whole number from 0 to n - 1, each equally likely; 0 for n <= 0.
int Random(int n);
// Seeds from the clock.
void Randomize();
void RandSeed(std::uint32_t seed);

// Tests: every Random(n) asks script(n) instead (its answer is taken modulo
// n); an empty script puts the generator back.
void SetRandomScript(std::function<int(int)> script);
