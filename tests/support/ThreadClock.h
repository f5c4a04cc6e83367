#pragma once
// The processor time the calling thread has used, in milliseconds. A test
// that bounds the work of a step measures this rather than the wall clock:
// other processes on a busy machine stretch the wall clock, not this.

#include <ctime>

class TThreadClock {
public:
    TThreadClock() : m_start(Now()) {}
    double Elapsed() const { return Now() - m_start; }

private:
    static double Now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }
    double m_start;
};
