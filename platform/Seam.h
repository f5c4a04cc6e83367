#pragma once
// The slot behind each seam: the real service, and whatever a test put in
// its place. Installing nothing puts the real one back.

template <class T> class TSeamSlot {
public:
    explicit TSeamSlot(T& real) : m_real(real), m_current(&real) {}

    T& Current() const { return *m_current; }
    // Returns the one it replaces.
    T* Install(T* replacement) {
        T* previous = m_current;
        m_current = replacement ? replacement : &m_real;
        return previous;
    }

private:
    T& m_real;
    T* m_current;
};
