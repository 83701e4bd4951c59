#pragma once

#include <QtGlobal>

// A small pseudo-random sequence (SplitMix64) that gives the same numbers for the same seed on
// every machine, so that generated demo content is the same in every run.
class SeededRandom {
public:
    explicit SeededRandom(quint64 seed)
        : m_state(seed)
    {
    }

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 to bound - 1; bound must be above 0.
    int below(int bound) { return int(next() % quint64(bound)); }

private:
    quint64 m_state;
};
